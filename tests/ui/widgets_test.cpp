// Atlas cells, widget geometry, sliders, the mouse mapping and the pointer pulse.
#include <gtest/gtest.h>

#include "core/app/app.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Each test calls the drawing functions and then inspects the quads they record, which Quads()
// lists in drawing order, so an index such as Quads()[3] names a particular part of a widget.
// Quads pile up within a test, and the longer tests clear the list between widgets to start again
// at index 0. Scale, frame time and the pointer's clock are globals that the tests set before
// drawing, and some checks confirm the value a call leaves behind. Slider knob positions and mouse
// mapping are checked from returned values alone.
class WidgetTest : public UiTest {};

TEST_F(WidgetTest, CellsCoverTheirAtlasUnits) {
    // Bounds lie 0.005 inside grid lines at quarters of u and eighths of v, and one grid unit is
    // 42 by 42. Cell 8 spans v from 0.375 to 0.5625, one and a half units, hence its height of 63.
    struct Case { int cell; float u0, v0, u1, v1, w, h; };
    const Case cases[] = {
        {0, 0.005f, 0.005f, 0.245f, 0.12f, 42, 42},
        {6, 0.505f, 0.505f, 0.995f, 0.62f, 84, 42},
        {8, 0.255f, 0.38f, 0.495f, 0.5575f, 42, 63},
        {9, 0.505f, 0.005f, 0.745f, 0.495f, 42, 168},
        {19, 0.755f, 0.88f, 0.995f, 0.995f, 42, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const UiCell& u = uiCells[c.cell];
        EXPECT_FLOAT_EQ(u.uvTopLeft.x, c.u0);
        EXPECT_FLOAT_EQ(u.uvTopLeft.y, c.v0);
        EXPECT_FLOAT_EQ(u.uvBottomRight.x, c.u1);
        EXPECT_FLOAT_EQ(u.uvBottomRight.y, c.v1);
        EXPECT_FLOAT_EQ(u.uvTopRight.x, c.u1);
        EXPECT_FLOAT_EQ(u.uvBottomLeft.y, c.v1);
        EXPECT_FLOAT_EQ(u.width, c.w);
        EXPECT_FLOAT_EQ(u.height, c.h);
    }
}

TEST_F(WidgetTest, CellsAreDrawnCentredAndStretchedBetweenEnds) {
    uiScale = 0.5f;
    DrawUiCell(6, Vector3(100, 50, 7));  // 84 x 42 at half scale
    DrawUiCellStretched(4, Vector3(0, 0, 45), Vector3(200, 0, 45));
    DrawUiCellStretched(5, Vector3(0, 100, 45), Vector3(0, -100, 45));
    uiScale = 1.0f;
    DrawUiCell(99, Vector3());  // no such cell: nothing
    ASSERT_EQ(Quads().size(), 3u);
    // Vertices run top left, top right, bottom left, bottom right. At half scale the cell is 42 x
    // 21, so around (100, 50) it spans x 79 to 121 and y 60.5 down to 39.5.
    const ColorTexVertex* c = Quads()[0].v;
    EXPECT_FLOAT_EQ(c[0].position.x, 79);
    EXPECT_FLOAT_EQ(c[0].position.y, 60.5f);
    EXPECT_FLOAT_EQ(c[3].position.x, 121);
    EXPECT_FLOAT_EQ(c[3].position.y, 39.5f);
    EXPECT_FLOAT_EQ(c[0].position.z, 7);
    EXPECT_FLOAT_EQ(c[2].uv.x, uiCells[6].uvBottomLeft.x);
    EXPECT_FLOAT_EQ(c[2].uv.y, uiCells[6].uvBottomLeft.y);
    // Horizontal: 0.9 half-cells (0.9 x 10.5) inside both ends, the cell's height.
    const ColorTexVertex* h = Quads()[1].v;
    EXPECT_FLOAT_EQ(h[0].position.x, 9.45f);
    EXPECT_FLOAT_EQ(h[1].position.x, 190.55f);
    EXPECT_FLOAT_EQ(h[0].position.y, 10.5f);
    EXPECT_FLOAT_EQ(h[2].position.y, -10.5f);
    // Vertical (cell 5): the cell's width, 0.9 half-cells inside both ends.
    const ColorTexVertex* v = Quads()[2].v;
    EXPECT_FLOAT_EQ(v[0].position.x, -10.5f);
    EXPECT_FLOAT_EQ(v[1].position.x, 10.5f);
    EXPECT_FLOAT_EQ(v[0].position.y, 90.55f);
    EXPECT_FLOAT_EQ(v[3].position.y, -90.55f);
}

TEST_F(WidgetTest, SliderKnobPositions) {
    // The knob stands at a + (b - a) * value / (steps - 1): 4 steps with value 2 over 0..90 give
    // 60. With one step or none that divisor would be zero or negative, so those rows expect the
    // left end whatever the value.
    struct Case { float ax, bx; int steps, value; float knob; };
    const Case cases[] = {
        {-100, 100, 11, 0, -100},
        {-100, 100, 11, 5, 0},
        {-100, 100, 11, 10, 100},
        {0, 90, 4, 2, 60},
        {0, 90, 2, 1, 90},
        {0, 90, 1, 0, 0},   // a single step: the knob stays at the left end
        {0, 90, 1, 3, 0},
        {0, 90, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, value " << c.value);
        Vector3 k = SliderKnobPosition(Vector3(c.ax, 40, 20), Vector3(c.bx, 40, 20), c.steps, c.value);
        EXPECT_NEAR(k.x, c.knob, 0.05f);
        EXPECT_FLOAT_EQ(k.y, 40);
        EXPECT_FLOAT_EQ(k.z, 20);
    }
}

TEST_F(WidgetTest, SliderDrawsTrackArrowsAndKnob) {
    // A leftover scale must not leak into the slider, which sets its own and leaves 1 rather than
    // restoring 0.7.
    uiScale = 0.7f;
    DrawSlider(Vector3(-100, 0, 40), Vector3(100, 0, 40), 1, 0);
    EXPECT_EQ(uiScale, 1.0f);
    ASSERT_EQ(Quads().size(), 4u);
    EXPECT_EQ(Quads()[0].texture, uiAtlasTexture);
    // The track at half scale, from 42 before a to 42 past b, 0.9 half-cells inside.
    EXPECT_NEAR(Quads()[0].v[0].position.x, -142 + 0.9f * 10.5f, 0.05f);
    EXPECT_NEAR(Quads()[0].v[1].position.x, 142 - 0.9f * 10.5f, 0.05f);
    // Arrow centres lie 29.4 outside the two end points.
    EXPECT_NEAR(Centre(Quads()[1]).x, -129.4f, 0.05f);
    EXPECT_NEAR(Centre(Quads()[2]).x, 129.4f, 0.05f);
    EXPECT_NEAR(Centre(Quads()[3]).x, -100, 0.05f);
    EXPECT_FLOAT_EQ(Centre(Quads()[3]).z, 40);
    // The knob is drawn at full scale, 42 wide, although the track uses half.
    EXPECT_FLOAT_EQ(Quads()[3].v[1].position.x - Quads()[3].v[0].position.x, 42);
}

TEST_F(WidgetTest, WindowsAndTextWindows) {
    UiRect r{-100, 100, 200, 5};
    DrawTextWindow(r, "AAA AAA", 10);  // wraps to width 137: one line
    // The height is written back through the rectangle: 5 for the text plus 84, two 42-unit
    // margins. The bottom edge is then 100 - 89 = 11, as the corner check below expects.
    EXPECT_EQ(r.h, 5 + 84);
    // Frame: four corners and four edges; style 0: two hangers and three ornaments;
    // then seven glyphs.
    ASSERT_EQ(Quads().size(), 8u + 5u + 7u);
    EXPECT_EQ(Quads()[0].texture, uiAtlasTexture);
    EXPECT_FLOAT_EQ(Centre(Quads()[3]).x, 100);   // bottom-right corner
    EXPECT_FLOAT_EQ(Centre(Quads()[3]).y, 11);
    EXPECT_FLOAT_EQ(Centre(Quads()[8]).y, 165.1f);  // left hanger
    EXPECT_FLOAT_EQ(Centre(Quads()[8]).x, -60);
    // Index 13 follows the 8 frame quads and 5 decorations. The glyph's centre is one 42-unit
    // margin in, plus half the text size of 10.
    EXPECT_FLOAT_EQ(Centre(Quads()[13]).x, -100 + 42 + 5);  // first glyph
    EXPECT_FLOAT_EQ(Centre(Quads()[13]).y, 100 - 42 - 5);
    EXPECT_EQ(Quads()[13].texture, fontTexture);

    RecordedQuads().clear();
    UiRect tall{0, 0, 100, 500};
    DrawTextWindow(tall, "W W W W W W W W W W W W", 10);
    // The incoming 500 is replaced, not extended. The wrap width is the window's width less 63,
    // here 37.
    EXPECT_EQ(tall.h, static_cast<int>(WrapUiText(37, "W W W W W W W W W W W W", 10)) + 84);

    struct Case { int style; size_t quads; };
    for (Case c : {Case{0, 13}, Case{1, 11}, Case{2, 13}, Case{7, 13}}) {
        RecordedQuads().clear();
        DrawWindow(UiRect{0, 0, 100, 100}, c.style);
        EXPECT_EQ(Quads().size(), c.quads) << c.style;
    }
    RecordedQuads().clear();
    DrawPanel(UiRect{0, 0, 100, 50});
    ASSERT_EQ(Quads().size(), 10u);
    EXPECT_FLOAT_EQ(Centre(Quads()[9]).x, 80);
    EXPECT_FLOAT_EQ(Centre(Quads()[9]).y, 21);

    RecordedQuads().clear();
    DrawUiFrame(UiRect{0, 0, 100, 50});
    EXPECT_EQ(uiScale, 1.0f);
    ASSERT_EQ(Quads().size(), 8u);
    // The plain frame is drawn at scale 0.2, making a corner 8.4 wide, and leaves the scale at 1.
    EXPECT_FLOAT_EQ(Quads()[0].v[1].position.x - Quads()[0].v[0].position.x, 42 * 0.2f);
}

TEST_F(WidgetTest, MouseMapsScreenCornersToInterfaceCorners) {
    // Pixel y grows downwards and interface y upwards, so x = px * 800 / w - 400 and y = 300 - py
    // * 600 / h.
    struct Case { int px, py, w, h; float x, y; };
    const Case cases[] = {
        {0, 0, 640, 480, -400, 300},
        {640, 480, 640, 480, 400, -300},
        {320, 240, 640, 480, 0, 0},
        {1024, 0, 1024, 768, 400, 300},
        {0, 768, 1024, 768, -400, -300},
        {100, 100, 0, 0, -300, 200},  // no display size yet: taken as 800 x 600
    };
    for (const Case& c : cases) {
        float x, y;
        MapPixelToUi(c.px, c.py, c.w, c.h, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

TEST_F(WidgetTest, PointerGlowPulsesAndThePointerStaysOpaque) {
    // The clock carries over from case to case, so their order matters: after 314 ms, another 628
    // ms brings it to about 942 ms, where the sine is -1 and alpha is 0.
    cursorClock = 0;
    struct Case { float frameMs; int alpha; };
    const Case cases[] = {
        {0, 127},              // the clock adds up the frame times: 0 ms, sin 0
        {314.159265f, 255},    // a quarter of the 1257 ms period
        {628.318531f, 0},      // three quarters
        {1256.637061f, 0},     // one whole period later
        {314.159265f, 127},
    };
    for (const Case& c : cases) {
        RecordedQuads().clear();
        frameTimeMs = c.frameMs;
        DrawMouseCursor();
        ASSERT_EQ(Quads().size(), 2u);
        EXPECT_NEAR(static_cast<int>(Quads()[0].v[0].diffuse.value >> 24), c.alpha, 1);
        EXPECT_EQ(Quads()[1].v[0].diffuse.value, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(Quads()[1].v[0].position.z, 30);
        EXPECT_EQ(Quads()[1].texture, uiAtlasTexture);
    }
    frameTimeMs = 0;
    // The glow's alpha must not linger in these shared vertices, or it could tint quads drawn
    // later.
    EXPECT_EQ(uiQuadVertices[0].diffuse.value, 0xFFFFFFFFu);
}

TEST_F(WidgetTest, CheckboxAndImage) {
    DrawCheckbox(Vector3(5, 6, 7), true);
    DrawCheckbox(Vector3(5, 6, 7), false);
    ASSERT_EQ(Quads().size(), 2u);
    EXPECT_FLOAT_EQ(Quads()[0].v[0].uv.x, uiCells[17].uvTopLeft.x);
    EXPECT_FLOAT_EQ(Quads()[0].v[0].uv.y, uiCells[17].uvTopLeft.y);
    EXPECT_FLOAT_EQ(Quads()[1].v[0].uv.y, uiCells[18].uvTopLeft.y);
    // The third and fourth arguments are half extents: the left edge is 10 - 30 = -20 and the
    // bottom edge 20 - 40 = -20.
    DrawImage(10, 20, 30, 40, nullptr);
    ASSERT_EQ(Quads().size(), 3u);
    EXPECT_FLOAT_EQ(Quads()[2].v[0].position.x, -20);
    EXPECT_FLOAT_EQ(Quads()[2].v[3].position.y, -20);
    EXPECT_FLOAT_EQ(Quads()[2].v[3].uv.x, 0.999f);
    // Drawing an image also moves the text origin to its x.
    EXPECT_FLOAT_EQ(textOrigin.x, 10);
}

}  // namespace
