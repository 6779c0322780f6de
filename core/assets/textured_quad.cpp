/*
 * Turns a size and a texture window into four corners around the local origin and draws them under
 * the quad's own matrix. After size, uvSize or uvOrigin is changed directly, BuildVertices must
 * run again, or Draw keeps using the old corners.
 */
#include "core/assets/textured_quad.h"

#include "core/render/device.h"
#include "core/resources/texture_cache.h"

TexturedQuad lightmapQuad;

bool TexturedQuad::SetEx(const char* textureName, float width, float height, float uSpan, float vSpan) {
    texture = textureName != nullptr ? textureCache.Load(textureName) : nullptr;
    size = Vector2(width, height);
    uvSize = Vector2(uSpan, vSpan);
    uvOrigin = Vector2(0.0f, 0.0f);
    BuildVertices();
    return true;
}

void TexturedQuad::BuildVertices() {
    const Vector3 right(size.x / 2.0f, 0.0f, 0.0f);
    const Vector3 up(0.0f, size.y / 2.0f, 0.0f);
    const float a = uvOrigin.x, b = uvOrigin.y, du = uvSize.x, dv = uvSize.y;
    vertices[0].position = -right + up;
    vertices[1].position = -right - up;
    vertices[2].position = right + up;
    vertices[3].position = right - up;
    // u grows from the top corners to the bottom ones, v from the left corners to the right ones.
    vertices[0].uv = Vector2(a, b);
    vertices[1].uv = Vector2(a + du, b);
    vertices[2].uv = Vector2(a, b + dv);
    vertices[3].uv = Vector2(a + du, b + dv);
    for (LitTexVertex& v : vertices) v.normal = Vector3(0.0f, 0.0f, -1.0f);
}

void TexturedQuad::Draw() {
    if (texture != nullptr) BindTexture(texture);
    SetWorldTransform(&world);
    DrawUserPrimitives(vertices, 2, LitTexVertex::kFormat, D3DPT_TRIANGLESTRIP);
}
