// A flat rectangle with its own world matrix, an optional texture and adjustable
// texture coordinates, drawn from memory as a two-triangle strip.
#pragma once

#include "core/math/math.h"

struct TextureEntry;

class TexturedQuad {
public:
    TexturedQuad() = default;
    virtual ~TexturedQuad() = default;

    // Texture by name (null for none, a missing file stops the program), size and uv
    // span; the uv origin returns to (0, 0).
    bool SetEx(const char* textureName, float width, float height, float uSpan, float vSpan);
    bool Set(const char* textureName, float width, float height) {
        return SetEx(textureName, width, height, 1.0f, 1.0f);
    }
    void BuildVertices();
    // Binds the texture when one is set (otherwise the last bound stays), sets the
    // world transform and draws the strip.
    void Draw();

    Matrix world;
    TextureEntry* texture = nullptr;
    Vector2 size{1.0f, 1.0f};
    Vector2 uvSize{1.0f, 1.0f};
    Vector2 uvOrigin;
    LitTexVertex vertices[4];
};

extern TexturedQuad lightmapQuad;
