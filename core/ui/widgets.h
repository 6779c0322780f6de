// Interface widgets drawn from the atlas "menutex.tga": 21 cells on a grid of 4
// columns and 8 rows, 42 interface units per atlas unit. Frames, panels, windows,
// sliders, checkboxes, text windows and the mouse pointer, and the mouse position
// in the 800 x 600 interface space.
#pragma once

#include "core/math/math.h"

struct TextureEntry;

// A rectangle of the interface: x the left edge, y the top edge; it covers x to
// x + w and y - h to y.
struct UiRect {
    int x, y, w, h;
};

struct UiCell {
    Vector2 uvTopLeft, uvTopRight, uvBottomRight, uvBottomLeft;
    float width, height;  // interface units at scale 1
};

constexpr int kUiCellCount = 21;
constexpr float kUiCellUnit = 42.0f;
constexpr float kUiFrameDepth = 45.0f;
constexpr float kUiCursorDepth = 30.0f;

extern UiCell uiCells[kUiCellCount];
extern TextureEntry* uiAtlasTexture;  // "menutex.tga"
extern TextureEntry* uiWhiteTexture;  // "white.jpg"
extern float cursorClock;             // ms, the pointer's pulse

// Loads the two textures (required) and defines the 21 cells.
void LoadUiTextures();
void DefineUiCells();
void DefineUiCell(int cell, float column, float row, float width, float height);

void DrawUiCell(int cell, const Vector3& position);
void DrawUiCellStretched(int cell, const Vector3& from, const Vector3& to);

void DrawFrame(const UiRect& r);
void DrawPanel(const UiRect& r);
void DrawWindow(const UiRect& r, int style);
void DrawUiFrame(const UiRect& r);
// Wraps `text` to fit r.w, writes the window's height back into r.h and draws it.
void DrawTextWindow(UiRect& r, const char* text, float size);
void DrawWrappedText(const UiRect& r, const char* text, float size);

// Where the knob of a slider of `steps` positions stands for `value`; a slider of a
// single step (or fewer) keeps its knob at the left end.
Vector3 SliderKnobPosition(const Vector3& from, const Vector3& to, int steps, int value);
void DrawSlider(const Vector3& from, const Vector3& to, int steps, int value);
void DrawCheckbox(const Vector3& position, bool checked);

// Maps a pixel of a display of width x height into interface space.
void MapPixelToUi(int px, int py, int width, int height, float& x, float& y);
// The mouse position in interface space.
void GetMouseUiPos(float& x, float& y);
// Advances the pulse and draws the pointer at the mouse position.
void DrawMouseCursor();
