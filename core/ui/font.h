// The bitmap font and interface text: "font.tga" (a square atlas of n x n glyph
// cells, taken as 512 texels wide) and "font.dat" (n, then each character's width
// in texels and its atlas cell). Draws left-aligned, centred and glowing text,
// measures and word-wraps text, draws images and additive highlight bars, and holds
// the colour every interface quad is drawn in. Coordinates are in the 800 x 600
// interface space (origin at the centre, y up) that the caller's 2D mode sets up.
// Texts are zero-terminated byte strings; a CR starts a new line and the byte after
// it (the LF of a CR LF pair) is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/math.h"

struct TextureEntry;

constexpr int kFontFileSize = 516;     // bytes of "font.dat" that are read
constexpr int kWrapBufferSize = 1024;
constexpr float kUiTextDepth = 45.0f;
constexpr float kUiBarDepth = 35.0f;

extern TextureEntry* fontTexture;   // "font.tga"
extern TextureEntry* glowTexture;   // "podsvet.jpg": the soft spot of glows and bars
extern int fontCellsPerRow;         // n
extern float glyphAdvance[256];     // pen advance per unit of text size
extern uint8_t glyphCell[256];      // atlas cell, row by row from the top left
extern Vector3 textOrigin;          // pen origin of the text being drawn
extern float textSize;
extern float textCursorX;           // pen offset from textOrigin.x in the current line
extern char wrapBuffer[kWrapBufferSize];  // output of WrapUiText
extern ColorTexVertex uiQuadVertices[4];  // the one strip quad of glyphs, images, cells
extern Color frameColor;            // background of interface frames
extern float uiScale;               // scale of the interface atlas cells

// Reads the metrics of a "font.dat" image into cellsPerRow, advance and cell. False
// (outputs untouched) when the image is shorter than its format or its cell count is
// 0 or larger than the 512-texel atlas can hold.
bool ParseFontMetrics(const uint8_t* data, size_t size, int& cellsPerRow, float advance[256],
                      uint8_t cell[256]);

// Loads "font.tga", "font.dat" and "podsvet.jpg" (all required) and resets the text
// state. A "font.dat" that does not parse stops the program with the loading error.
bool LoadFont();

void SetUiTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void SetUiTextColorPacked(Color color);
void SetFrameColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void SetUiScale(float scale);

void DrawUiText(float x, float y, float size, const char* text);
void DrawUiTextCentered(float x, float y, float size, const char* text);
void DrawUiGlowText(float x, float y, float size, Color glow, const char* text);
void DrawUiGlowTextCentered(float x, float y, float size, Color glow, const char* text);

// size x glyphAdvance summed over every byte, line breaks included.
float UiTextWidth(const char* text, float size);
// Greedy word wrap into wrapBuffer (lines ended by CR LF); returns the text's height:
// 1.4 x size per line break plus 0.5 x size.
float WrapUiText(float width, const char* text, float size);

void DrawImage(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture);
void DrawHighlightBar(float x1, float y1, float x2, float y2, Color color);

// Draws uiQuadVertices as a two-triangle strip with whatever texture is bound.
void DrawUiQuad();

// Tests watch the interface quads through this: when set, it sees every strip quad
// that DrawUiQuad draws (in strip order: top-left, top-right, bottom-left,
// bottom-right) with the texture that was bound for it.
using UiQuadObserver = void (*)(const ColorTexVertex* quad, const TextureEntry* texture);
extern UiQuadObserver uiQuadObserver;
// The texture the interface last bound (for the observer).
extern TextureEntry* uiBoundTexture;
void BindUiTexture(TextureEntry* texture);
