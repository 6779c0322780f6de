/*
 * Cuts cells out of one atlas texture and builds frames, windows, sliders, checkboxes and the
 * mouse pointer from them. LoadUiTextures has to run first, since it fills the cell table that
 * both cell-drawing functions read. Those two write the font code's shared quad and draw it with
 * the bound texture and the last text colour, so the widgets bind the atlas before drawing cells.
 * uiScale is shared too: the widgets that change it set it to 1 when done. Text windows wrap their
 * text first and take their height from the result.
 */
#include "core/ui/widgets.h"

#include "core/app/app.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "platform/window/window.h"

UiCell uiCells[kUiCellCount] = {};
TextureEntry* uiAtlasTexture = nullptr;
TextureEntry* uiWhiteTexture = nullptr;
float cursorClock = 0.0f;

namespace {

constexpr int kAtlasColumns = 4;
constexpr int kAtlasRows = 8;
constexpr float kUvInset = 0.005f;

// The 21 cells: column, row, width, height in atlas units.
constexpr float kCellLayout[kUiCellCount][4] = {
    {0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},    // frame corners
    {0, 2, 1, 1}, {1, 2, 1, 1},                                // horizontal, vertical edge
    {2, 4, 2, 1}, {0, 3, 1, 2}, {1, 3, 1, 1.5f},               // ornaments
    {2, 0, 1, 4}, {3, 0, 1, 4},                                // window hangers
    {0, 7, 1, 1}, {1, 7, 1, 1},                                // arrows
    {0, 5, 1, 1}, {0, 6, 1, 1}, {2, 5, 1, 1},                  // not drawn
    {3, 5, 1, 1},                                              // slider knob
    {1, 6, 1, 1}, {1, 5, 1, 1},                                // checkbox checked, unchecked
    {3, 7, 1, 1}, {2, 7, 1, 1},                                // pointer, its glow
};

// The values are positions in kCellLayout, so an entry moved there has to move here as well.
enum : int {
    kCornerTopLeft = 0, kCornerTopRight = 1, kCornerBottomLeft = 2, kCornerBottomRight = 3,
    kEdgeHorizontal = 4, kEdgeVertical = 5, kOrnamentBottom = 6, kOrnamentLeft = 7, kOrnamentSide = 8,
    kHangerLeft = 9, kHangerRight = 10, kArrowLeft = 11, kArrowRight = 12, kSliderKnob = 16,
    kCheckboxChecked = 17, kCheckboxUnchecked = 18, kPointer = 19, kPointerGlow = 20,
};

// The quad is a strip, so bottom left comes before bottom right; going round the corners instead
// would twist the picture.
void SetCellUv(const UiCell& c) {
    uiQuadVertices[0].uv = c.uvTopLeft;
    uiQuadVertices[1].uv = c.uvTopRight;
    uiQuadVertices[2].uv = c.uvBottomLeft;
    uiQuadVertices[3].uv = c.uvBottomRight;
}

// Corner cells and edges of a frame (no background).
void DrawFrameBorder(const UiRect& r) {
    // Cells are centred on the rectangle's corners, so at scale 1 the border reaches 21 units
    // outside it. The caller must have bound the atlas.
    const Vector3 c0(static_cast<float>(r.x), static_cast<float>(r.y), kUiFrameDepth);
    const Vector3 c1(static_cast<float>(r.x + r.w), static_cast<float>(r.y), kUiFrameDepth);
    const Vector3 c2(static_cast<float>(r.x), static_cast<float>(r.y - r.h), kUiFrameDepth);
    const Vector3 c3(static_cast<float>(r.x + r.w), static_cast<float>(r.y - r.h), kUiFrameDepth);
    DrawUiCell(kCornerTopLeft, c0);
    DrawUiCell(kCornerTopRight, c1);
    DrawUiCell(kCornerBottomLeft, c2);
    DrawUiCell(kCornerBottomRight, c3);
    DrawUiCellStretched(kEdgeHorizontal, c0, c1);
    DrawUiCellStretched(kEdgeVertical, c0, c2);
    DrawUiCellStretched(kEdgeVertical, c1, c3);
    DrawUiCellStretched(kEdgeHorizontal, c2, c3);
}

Vector3 At(float x, float y) { return Vector3(x, y, kUiFrameDepth); }

}  // namespace

void DefineUiCell(int cell, float column, float row, float width, float height) {
    if (cell < 0 || cell >= kUiCellCount) return;
    UiCell& c = uiCells[cell];
    // The inset keeps sampling away from the neighbouring cells: column 1 with width 1 gives u
    // from 0.255 to 0.495, and row 3 with height 2 gives v from 0.38 to 0.62.
    const float u0 = column / kAtlasColumns + kUvInset;
    const float u1 = (column + width) / kAtlasColumns - kUvInset;
    const float v0 = row / kAtlasRows + kUvInset;
    const float v1 = (row + height) / kAtlasRows - kUvInset;
    c.uvTopLeft = Vector2(u0, v0);
    c.uvTopRight = Vector2(u1, v0);
    c.uvBottomRight = Vector2(u1, v1);
    c.uvBottomLeft = Vector2(u0, v1);
    c.width = kUiCellUnit * width;
    c.height = kUiCellUnit * height;
}

void DefineUiCells() {
    for (int i = 0; i < kUiCellCount; ++i)
        DefineUiCell(i, kCellLayout[i][0], kCellLayout[i][1], kCellLayout[i][2], kCellLayout[i][3]);
}

void LoadUiTextures() {
    uiAtlasTexture = textureCache.Load("menutex.tga");
    uiWhiteTexture = textureCache.Load("white.jpg");
    DefineUiCells();
}

void DrawUiCell(int cell, const Vector3& p) {
    if (cell < 0 || cell >= kUiCellCount) return;
    const UiCell& c = uiCells[cell];
    // p is the centre of the cell and uiScale shrinks it around that point: a one-unit cell at
    // scale 0.5 reaches 10.5 units each way.
    const float hw = uiScale * c.width / 2.0f;
    const float hh = uiScale * c.height / 2.0f;
    uiQuadVertices[0].position = Vector3(p.x - hw, p.y + hh, p.z);
    uiQuadVertices[1].position = Vector3(p.x + hw, p.y + hh, p.z);
    uiQuadVertices[2].position = Vector3(p.x - hw, p.y - hh, p.z);
    uiQuadVertices[3].position = Vector3(p.x + hw, p.y - hh, p.z);
    SetCellUv(c);
    DrawUiQuad();
}

void DrawUiCellStretched(int cell, const Vector3& a, const Vector3& b) {
    if (cell < 0 || cell >= kUiCellCount) return;
    const UiCell& c = uiCells[cell];
    const float hw = uiScale * c.width / 2.0f;
    const float hh = uiScale * c.height / 2.0f;
    // Only the vertical edge runs down from a to b; other cells run from a on the left to b on the
    // right. Both ends stop 0.9 of a half cell short, overlapping the corner cells a little: at
    // scale 1 an edge from x = 0 to 200 covers 18.9 to 181.1. The points must be more than 37.8
    // apart there, or the ends cross.
    if (cell == kEdgeVertical) {
        uiQuadVertices[0].position = Vector3(a.x - hw, a.y - 0.9f * hh, a.z);
        uiQuadVertices[1].position = Vector3(a.x + hw, a.y - 0.9f * hh, a.z);
        uiQuadVertices[2].position = Vector3(b.x - hw, b.y + 0.9f * hh, b.z);
        uiQuadVertices[3].position = Vector3(b.x + hw, b.y + 0.9f * hh, b.z);
    } else {
        uiQuadVertices[0].position = Vector3(a.x + 0.9f * hw, a.y + hh, a.z);
        uiQuadVertices[1].position = Vector3(b.x - 0.9f * hw, b.y + hh, b.z);
        uiQuadVertices[2].position = Vector3(a.x + 0.9f * hw, a.y - hh, a.z);
        uiQuadVertices[3].position = Vector3(b.x - 0.9f * hw, b.y - hh, b.z);
    }
    SetCellUv(c);
    DrawUiQuad();
}

void DrawFrame(const UiRect& r) {
    const Vector3 c0(static_cast<float>(r.x), static_cast<float>(r.y), kUiFrameDepth);
    const Vector3 c1(static_cast<float>(r.x + r.w), static_cast<float>(r.y), kUiFrameDepth);
    const Vector3 c2(static_cast<float>(r.x), static_cast<float>(r.y - r.h), kUiFrameDepth);
    const Vector3 c3(static_cast<float>(r.x + r.w), static_cast<float>(r.y - r.h), kUiFrameDepth);
    BindUiTexture(uiWhiteTexture);
    // The background goes first so that the border lies over it. c3 stands before c2 because these
    // corners go round the edge, not in strip order.
    DrawColoredQuad(c0, c1, c3, c2, frameColor);
    BindUiTexture(uiAtlasTexture);
    DrawFrameBorder(r);
}

void DrawPanel(const UiRect& r) {
    DrawFrame(r);
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y), w = static_cast<float>(r.w);
    // This cell is two units high, so around y + 21 it spans y - 21 to y + 63 and straddles the
    // top edge.
    DrawUiCell(kOrnamentLeft, At(x + 0.2f * w, y + 21.0f));
    DrawUiCell(kOrnamentLeft, At(x + 0.8f * w, y + 21.0f));
}

void DrawWindow(const UiRect& r, int style) {
    DrawFrame(r);
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    const float w = static_cast<float>(r.w), h = static_cast<float>(r.h);
    // The hangers are 168 units high: centred at y + 65.1 they reach 18.9 units down into the
    // frame and the rest stands above it.
    DrawUiCell(kHangerLeft, At(x + 0.2f * w, y + 65.1f));
    DrawUiCell(kHangerRight, At(x + 0.8f * w, y + 65.1f));
    // Any style other than 0 and 1, negative ones included, takes the last branch.
    if (style == 0) {
        DrawUiCell(kOrnamentBottom, At(x + 0.8f * w, y - h));
        DrawUiCell(kOrnamentLeft, At(x, y - 70.0f));
        DrawUiCell(kOrnamentSide, At(x + w - 8.0f, y - h + 50.0f));
    } else if (style == 1) {
        DrawUiCell(kOrnamentBottom, At(x + 0.5f * w, y - h));
    } else {
        DrawUiCell(kOrnamentSide, At(x + w - 8.0f, y - h + 50.0f));
        DrawUiCell(kOrnamentSide, At(x - 8.0f, y - 70.0f));
        DrawUiCell(kOrnamentBottom, At(x + 0.5f * w, y - h));
    }
}

void DrawUiFrame(const UiRect& r) {
    // Scales the cells but not the rectangle, which gives a thin border with edges 42 x 0.2 = 8.4
    // units thick. Afterwards the scale is set to 1, whatever it was before.
    uiScale = 0.2f;
    BindUiTexture(uiAtlasTexture);
    DrawFrameBorder(r);
    uiScale = 1.0f;
}

void DrawTextWindow(UiRect& r, const char* text, float size) {
    // The 63 is a margin of 42 on the left and 21 on the right; the 84 below is 42 above and 42
    // under the text. Three lines at size 20 measure 66, so the window becomes 150 high.
    float height = WrapUiText(static_cast<float>(r.w) - 63.0f, text, size);
    // The negated test also catches NaN, for which every comparison is false.
    if (!(height < 1.0e6f)) height = 1.0e6f;  // keeps the conversion defined for any size
    if (height < 0.0f) height = 0.0f;
    r.h = static_cast<int>(height) + 84;
    DrawWindow(r, 0);
    // Half a size is added because DrawUiText takes the centre of the first glyph. wrapBuffer must
    // still hold this text, so nothing in between may wrap another.
    DrawUiText(static_cast<float>(r.x) + 42.0f + size / 2.0f, static_cast<float>(r.y) - 42.0f - size / 2.0f, size, wrapBuffer);
}

void DrawWrappedText(const UiRect& r, const char* text, float size) {
    WrapUiText(static_cast<float>(r.w), text, size);
    DrawUiText(static_cast<float>(r.x) + size / 2.0f, static_cast<float>(r.y) - size / 2.0f, size, wrapBuffer);
}

Vector3 SliderKnobPosition(const Vector3& a, const Vector3& b, int steps, int value) {
    if (steps <= 1) return a;  // no step length: the knob stays at the left end
    Vector3 d = b - a;
    // Taken before Normalize, which changes d in place.
    const float length = d.Length();
    d.Normalize();
    // Positions count from 0 and have steps - 1 gaps between them: 5 steps over a length of 200
    // give gaps of 50, and value 3 stands 150 from a. The value is not clamped, so the caller
    // keeps it within 0 to steps - 1.
    const float step = length / static_cast<float>(steps - 1);
    return a + d * (step * static_cast<float>(value));
}

void DrawSlider(const Vector3& a, const Vector3& b, int steps, int value) {
    Vector3 d = b - a;
    d.Normalize();
    const Vector3 knob = SliderKnobPosition(a, b, steps, value);
    BindUiTexture(uiAtlasTexture);
    uiScale = 0.5f;
    // The bar is drawn from 42 units beyond each end, but the stretched cell pulls back 0.9 x 10.5
    // = 9.45 at this scale. On a horizontal slider it therefore passes the ends by 32.55 units and
    // runs behind the arrows.
    DrawUiCellStretched(kEdgeHorizontal, a - d * 42.0f, b + d * 42.0f);
    uiScale = 1.0f;
    DrawUiCell(kArrowLeft, a - d * 29.4f);
    DrawUiCell(kArrowRight, b + d * 29.4f);
    DrawUiCell(kSliderKnob, knob);
}

void DrawCheckbox(const Vector3& p, bool checked) {
    BindUiTexture(uiAtlasTexture);
    DrawUiCell(checked ? kCheckboxChecked : kCheckboxUnchecked, p);
}

void MapPixelToUi(int px, int py, int width, int height, float& x, float& y) {
    // A size of zero or less would break the division; the fallback maps one pixel to one unit.
    if (width <= 0) width = 800;
    if (height <= 0) height = 600;
    x = static_cast<float>(px) * 800.0f / static_cast<float>(width) - 400.0f;
    // Pixel rows count downwards and interface y upwards, hence the subtraction. On a 1024 x 768
    // display pixel (256, 192) becomes (-200, 150).
    y = 300.0f - static_cast<float>(py) * 600.0f / static_cast<float>(height);
}

void GetMouseUiPos(float& x, float& y) {
    POINT p{0, 0};
    // Gives screen pixels, not window pixels, so the mapping takes the picture to fill the
    // display.
    GetCursorPos(&p);
    int width = currentDisplayMode.width > 0 ? currentDisplayMode.width : screenWidth;
    int height = currentDisplayMode.height > 0 ? currentDisplayMode.height : screenHeight;
    MapPixelToUi(p.x, p.y, width, height, x, y);
}

void DrawMouseCursor() {
    cursorClock += frameTimeMs;
    float x, y;
    GetMouseUiPos(x, y);
    // The cell is 42 units square around this centre, so the mouse point lies 3 units in from its
    // left edge and 1 below its top.
    const Vector3 at(x + 18.0f, y - 20.0f, kUiCursorDepth);
    BindUiTexture(uiAtlasTexture);
    // Maps a sine of -1 to 1 onto 0 to 255; a sine of 0 gives 127. The clamp below keeps a value
    // slightly out of range from wrapping round in the cast to a byte.
    const int alpha = static_cast<int>((SinF(cursorClock * 0.005f) + 1.0f) * 127.5f);
    SetUiTextColor(255, 255, 255, static_cast<uint8_t>(alpha > 255 ? 255 : (alpha < 0 ? 0 : alpha)));
    DrawUiCell(kPointerGlow, at);
    // The glow's alpha sits in the shared quad; without this reset the pointer and any later text
    // would pulse with it.
    SetUiTextColor(255, 255, 255, 255);
    DrawUiCell(kPointer, at);
}
