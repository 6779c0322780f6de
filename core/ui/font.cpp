/*
 * Draws interface text and images by rewriting one shared four-vertex quad and sending it to the
 * device once per glyph or image. LoadFont has to fill the advance and cell tables first; the text
 * calls then set the pen origin and size, bind the atlas and walk the bytes, moving the pen by
 * each advance. The quad's colour persists between calls, so a caller sets it before drawing.
 * Measuring and wrapping sum the same advances as drawing, which keeps centred and wrapped text in
 * step with the glyphs. Wrapped text goes to one shared buffer that the next wrap overwrites.
 */
#include "core/ui/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/little_endian.h"
#include "core/resources/texture_cache.h"
#include "platform/window/window.h"

TextureEntry* fontTexture = nullptr;
TextureEntry* glowTexture = nullptr;
int fontCellsPerRow = 16;
float glyphAdvance[256] = {};
uint8_t glyphCell[256] = {};
Vector3 textOrigin;
float textSize = 0.0f;
float textCursorX = 0.0f;
char wrapBuffer[kWrapBufferSize] = {};
ColorTexVertex uiQuadVertices[4] = {};
Color frameColor(30, 0, 0, 180);
float uiScale = 1.0f;
UiQuadObserver uiQuadObserver = nullptr;
TextureEntry* uiBoundTexture = nullptr;

namespace {

constexpr int kAtlasTexels = 512;
constexpr float kAdvanceScale = 1.65f;
// Used both for moving the pen down and for the height WrapUiText returns, so windows sized from
// that height follow a change here.
constexpr float kLineStep = 1.4f;
constexpr char kCR = 13;


// Ends the process, so LoadFont can carry on after its failure branch without testing the data
// again.
[[noreturn]] void FailFontLoad(const char* name) {
    char text[256];
    std::snprintf(text, sizeof text, "Can't load %s...\nProgram will now stop.", name);
    MessageBoxA(nullptr, text, "Loading Error", MB_OK | MB_ICONERROR);
    std::exit(1);
}

void SetQuadColor(Color c) {
    for (ColorTexVertex& v : uiQuadVertices) v.diffuse = c;
}

// One glyph at the pen, then the pen moves on by its advance.
void DrawGlyph(uint8_t c) {
    const float s = textSize;
    const float px = textOrigin.x + textCursorX;
    const float py = textOrigin.y;
    const float z = textOrigin.z;
    const int n = fontCellsPerRow > 0 ? fontCellsPerRow : 1;
    const float k = 1.0f / static_cast<float>(n);
    // Cells are numbered row by row: with 16 per row, cell 35 is column 3 of row 2, and its top is
    // at v = 2 / 16 = 0.125.
    const int col = glyphCell[c] % n;
    const int row = glyphCell[c] / n;
    // The sampled strip is 0.9 of a cell wide and starts a tenth of a cell early: column 3 of 16
    // covers u from 0.18125 to 0.2375 instead of 0.1875 to 0.25.
    const float left = static_cast<float>(col) * k - 0.1f * k;
    const float top = static_cast<float>(row) * k;
    // The quad is centred on the pen, 2 x size wide and 1.6 x size high. Its width does not depend
    // on the advance, so neighbouring quads can overlap.
    uiQuadVertices[0].position = Vector3(px - s, py + 0.8f * s, z);
    uiQuadVertices[1].position = Vector3(px + s, py + 0.8f * s, z);
    uiQuadVertices[2].position = Vector3(px - s, py - 0.8f * s, z);
    uiQuadVertices[3].position = Vector3(px + s, py - 0.8f * s, z);
    uiQuadVertices[0].uv = Vector2(left, top);
    uiQuadVertices[1].uv = Vector2(left + 0.9f * k, top);
    uiQuadVertices[2].uv = Vector2(left, top + k);
    uiQuadVertices[3].uv = Vector2(left + 0.9f * k, top + k);
    DrawUiQuad();
    textCursorX += s * glyphAdvance[c];
}

// Width of the line starting at text: the advances up to the next CR or the end.
float LineWidth(const char* text, float size) {
    float w = 0.0f;
    // The cast matters where char is signed: a byte above 127 would otherwise give a negative
    // index.
    for (const char* p = text; *p && *p != kCR; ++p) w += size * glyphAdvance[static_cast<uint8_t>(*p)];
    return w;
}

// Appends to wrapBuffer at *out, cutting the result short (always zero-terminated)
// when it would not fit.
void AppendWrapped(int& out, const char* src, int len) {
    if (len <= 0) return;
    // One byte is held back for the terminator. With out = 1020 and len = 10 the room is 3, so
    // three bytes are copied and out stops at 1023.
    int room = kWrapBufferSize - 1 - out;
    if (len > room) len = room;
    if (len > 0) {
        std::memcpy(wrapBuffer + out, src, static_cast<size_t>(len));
        out += len;
    }
    wrapBuffer[out] = 0;
}

// Ends an additive pass. It sets fixed values and does not restore the earlier ones; without it
// the quads drawn next would still be added to the picture.
void SetStandardBlending() {
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
}

}  // namespace

bool ParseFontMetrics(const uint8_t* data, size_t size, int& cellsPerRow, float advance[256],
                      uint8_t cell[256]) {
    // The layout is a 4-byte count, 256 widths from offset 4 and 256 cell numbers from offset 260,
    // 516 bytes in all. Bytes beyond that are ignored.
    if (!data || size < static_cast<size_t>(kFontFileSize)) return false;
    int32_t n = little_endian::ReadI32(data);
    // Each cell must be at least one texel of the 512-texel atlas.
    if (n < 1 || n > kAtlasTexels) return false;
    cellsPerRow = n;
    const float texelsPerCell = static_cast<float>(kAtlasTexels) / static_cast<float>(n);
    for (int c = 0; c < 256; ++c) {
        // Turns a width in texels into a pen advance relative to the cell size. With n = 16 a cell
        // is 32 texels wide, so a width of 16 gives 16 x 1.65 / 32 = 0.825.
        advance[c] = static_cast<float>(data[4 + c]) * kAdvanceScale / texelsPerCell;
        cell[c] = data[260 + c];
    }
    return true;
}

bool LoadFont() {
    fontTexture = textureCache.Load("font.tga");
    int size = 0;
    unsigned char* bytes = fileCache.Load("font.dat", &size);
    // The sign is tested before the cast, because a negative size would become a huge size_t and
    // pass the length check.
    if (!bytes || size < 0 || !ParseFontMetrics(bytes, static_cast<size_t>(size), fontCellsPerRow, glyphAdvance, glyphCell)) {
        if (bytes) fileCache.Release(bytes);
        FailFontLoad("font.dat");
    }
    // The metrics now live in the global tables, so the file bytes are no longer needed.
    fileCache.Release(bytes);
    SetUiTextColor(255, 255, 255, 255);
    glowTexture = textureCache.Load("podsvet.jpg");
    textCursorX = 0.0f;
    frameColor = Color(30, 0, 0, 180);
    return true;
}

void SetUiTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { SetUiTextColorPacked(Color(r, g, b, a)); }

void SetUiTextColorPacked(Color color) {
    SetQuadColor(color);
}

void SetFrameColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { frameColor = Color(r, g, b, a); }

void SetUiScale(float scale) { uiScale = scale; }

// Interface code binds through here so that uiBoundTexture stays right; a direct BindTexture would
// leave the observer with the previous texture.
void BindUiTexture(TextureEntry* texture) {
    uiBoundTexture = texture;
    BindTexture(texture);
}

void DrawUiQuad() {
    // The observer gets the live array, which the next glyph overwrites, so it must copy whatever
    // it wants to keep.
    if (uiQuadObserver) uiQuadObserver(uiQuadVertices, uiBoundTexture);
    DrawUserPrimitives(uiQuadVertices, 2, ColorTexVertex::kFormat, D3DPT_TRIANGLESTRIP);
}

// x is the centre of the first glyph and y the middle of the first line, not a corner. Null text
// draws nothing but still resets the pen.
void DrawUiText(float x, float y, float size, const char* text) {
    textOrigin = Vector3(x, y, kUiTextDepth);
    textSize = size;
    textCursorX = 0.0f;
    if (!text) return;
    BindUiTexture(fontTexture);
    for (const char* p = text; *p; ++p) {
        if (*p == kCR) {
            textCursorX = 0.0f;
            textOrigin.y -= kLineStep * size;
            // Without this break, the skip below would land on the terminator and the loop's own
            // step would run past the end of the text.
            if (p[1] == 0) break;  // a CR at the very end: nothing follows it
            ++p;                   // the LF of the pair
            continue;
        }
        DrawGlyph(static_cast<uint8_t>(*p));
    }
}

void DrawUiTextCentered(float x, float y, float size, const char* text) {
    textOrigin = Vector3(x, y, kUiTextDepth);
    textSize = size;
    textCursorX = 0.0f;
    if (!text) return;
    BindUiTexture(fontTexture);
    const char* p = text;
    for (;;) {
        textCursorX = -LineWidth(p, size) / 2.0f + size / 2.0f;
        while (*p && *p != kCR) DrawGlyph(static_cast<uint8_t>(*p++));
        if (*p == 0) break;
        textOrigin.y -= kLineStep * size;
        ++p;                  // the CR
        if (*p == 0) break;   // a CR at the very end
        ++p;                  // the byte after it
    }
}

void DrawUiGlowText(float x, float y, float size, Color glow, const char* text) {
    DrawUiText(x, y, size, text);
    if (!text) return;
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // A destination factor of ONE adds the glow to the text already drawn, so black parts of the
    // glow image change nothing.
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    BindUiTexture(glowTexture);
    const float w = UiTextWidth(text, size) + size;
    const float left = x + 0.2f * size;
    const float cy = y + 5.0f;
    // Corners go round the edge, not in strip order. For x = 0, size 20 and a text width of 100,
    // left is 4 and the glow runs from -56 to 124.
    DrawColoredQuadCorners(Vector3(left - 3.0f * size, cy + size, kUiTextDepth), Vector3(left + w, cy + size, kUiTextDepth),
                           Vector3(left + w, cy - size, kUiTextDepth), Vector3(left - 3.0f * size, cy - size, kUiTextDepth),
                           glow, glow, glow, glow);
    SetStandardBlending();
}

void DrawUiGlowTextCentered(float x, float y, float size, Color glow, const char* text) {
    DrawUiGlowText(x - UiTextWidth(text, size) / 2.0f + size / 2.0f, y, size, glow, text);
}

float UiTextWidth(const char* text, float size) {
    float w = 0.0f;
    if (!text) return w;
    for (const char* p = text; *p; ++p) w += size * glyphAdvance[static_cast<uint8_t>(*p)];
    return w;
}

// i scans ahead, lineStart marks the first byte not yet copied and lastSpace the latest place to
// break; bytes reach wrapBuffer only when a line ends. The text must not be wrapBuffer itself,
// which is cleared before the scan begins.
float WrapUiText(float width, const char* text, float size) {
    textSize = size;
    wrapBuffer[0] = 0;
    if (!text) return 0.5f * size;
    float height = 0.0f;
    float lineWidth = 0.0f;
    int lineStart = 0;
    int lastSpace = -1;  // the last space of the current line; -1: none yet
    int i = 0;
    int out = 0;
    // With 10 units per byte and a width of 45, "aa bb cc" reaches 50 after "bb", so "aa" is
    // written and the scan returns to the space. "bb" and "cc" follow on lines of their own, and
    // the height is 2 x 1.4 + 0.5 = 3.3 sizes.
    for (;;) {
        // The next word: every byte up to a space, a CR or the end.
        float w = 0.0f;
        while (text[i] && text[i] != ' ' && text[i] != kCR) w += size * glyphAdvance[static_cast<uint8_t>(text[i++])];
        lineWidth += w;
        // After a soft break lastSpace is the space just before lineStart. The comparison rejects
        // that used one as well as -1, so the same space cannot break twice.
        if (lineWidth > width && lastSpace >= lineStart) {
            // Break at the last space; the space itself is scanned again and counted
            // on the new line.
            AppendWrapped(out, text + lineStart, lastSpace - lineStart);
            AppendWrapped(out, "\r\n", 2);
            lineStart = lastSpace + 1;
            i = lastSpace;
            height += kLineStep * size;
            lineWidth = 0.0f;
        } else if (lineWidth > width && text[i] == ' ' && i > lineStart) {
            // A word wider than the line with no space before it on its line: the
            // line ends after the word.
            AppendWrapped(out, text + lineStart, i - lineStart);
            AppendWrapped(out, "\r\n", 2);
            lineStart = i + 1;
            height += kLineStep * size;
            lineWidth = 0.0f;
        } else if (text[i] == kCR) {
            // The LF is then scanned as part of the next word: its advance counts towards that
            // line, and it is copied with it, right behind this CR.
            ++i;
            AppendWrapped(out, text + lineStart, i - lineStart);
            lineStart = i;  // the LF starts the next segment
            lastSpace = -1;
            height += kLineStep * size;
            lineWidth = 0.0f;
        } else if (text[i] == 0) {
            AppendWrapped(out, text + lineStart, i - lineStart);
            wrapBuffer[out] = 0;
            // The last line adds half a size, not a full step: three lines at size 20 measure 28 +
            // 28 + 10 = 66.
            height += 0.5f * size;
            break;
        } else {
            // Added after the width test, so a space counts against the word that follows it and
            // not the one before.
            lineWidth += size * glyphAdvance[static_cast<uint8_t>(' ')];
            lastSpace = i;
            ++i;
        }
    }
    return height;
}

// x and y are the centre of the image. The vertices keep the colour set last, so a caller that
// wants another one sets it first.
void DrawImage(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture) {
    textOrigin = Vector3(x, y, kUiTextDepth);
    BindUiTexture(texture);
    uiQuadVertices[0].position = Vector3(x - halfWidth, y + halfHeight, kUiTextDepth);
    uiQuadVertices[1].position = Vector3(x + halfWidth, y + halfHeight, kUiTextDepth);
    uiQuadVertices[2].position = Vector3(x - halfWidth, y - halfHeight, kUiTextDepth);
    uiQuadVertices[3].position = Vector3(x + halfWidth, y - halfHeight, kUiTextDepth);
    uiQuadVertices[0].uv = Vector2(0.0f, 0.0f);
    uiQuadVertices[1].uv = Vector2(0.999f, 0.0f);
    uiQuadVertices[2].uv = Vector2(0.0f, 0.999f);
    uiQuadVertices[3].uv = Vector2(0.999f, 0.999f);
    DrawUiQuad();
}

void DrawHighlightBar(float x1, float y1, float x2, float y2, Color color) {
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    BindUiTexture(glowTexture);
    DrawColoredQuadCorners(Vector3(x1, y1, kUiBarDepth), Vector3(x2, y1, kUiBarDepth), Vector3(x2, y2, kUiBarDepth),
                           Vector3(x1, y2, kUiBarDepth), color, color, color, color);
    SetStandardBlending();
}
