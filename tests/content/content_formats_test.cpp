// The content tool's writers, read back with the game's own readers: pictures through the
// texture decoders, meshes through the static-mesh parser, models through the .cgo
// reader, the font through its metrics reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "content/font/font.h"
#include "content/formats/image.h"
#include "content/formats/mesh.h"
#include "core/assets/geom_object.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/ui/font.h"
#include "platform/d3dx/image_decode.h"

using namespace content;

namespace {

// Runs InitMathTables once before the first test, since the readers and mesh code under test may
// rely on those tables.
class Tables : public testing::Environment {
    void SetUp() override { InitMathTables(); }
};
// Registered while the program's static objects are built, so it is in place before the tests
// start. GoogleTest takes ownership of the object, so nothing here deletes it.
testing::Environment* const tables = testing::AddGlobalTestEnvironment(new Tables);

// Four distinct corners, so any flip or channel swap shows.
Image Corners(int w, int h) {
    Image im(w, h, Rgba(0.5f, 0.5f, 0.5f, 1));
    // Alpha differs at each corner as well as colour, so a decoder that moves alpha separately
    // from the colours is caught too.
    im.At(0, 0) = Rgb8(255, 0, 0, 255);
    im.At(w - 1, 0) = Rgb8(0, 255, 0, 128);
    im.At(0, h - 1) = Rgb8(0, 0, 255, 64);
    im.At(w - 1, h - 1) = Rgb8(255, 255, 255, 0);
    return im;
}

TEST(PictureWriters, TgaAndBmpKeepOrientationChannelsAndAlpha) {
    Image im = Corners(5, 3);  // odd width: BMP rows are padded
    Bytes tga = EncodeTga(im);
    d3dximpl::Image t;
    ASSERT_TRUE(d3dximpl::DecodeTga(tga.data(), tga.size(), t));
    EXPECT_EQ(t.width, 5);
    EXPECT_EQ(t.height, 3);
    EXPECT_TRUE(t.hasAlpha);
    EXPECT_EQ(tga[16], 32);
    // Decoded pixels are packed 0xAARRGGBB, top row first. At 5 x 3 the top right corner is index
    // 4, the bottom left is 2 * 5 = 10 and the bottom right is 14; alpha 128 reads back as 0x80
    // and 64 as 0x40.
    EXPECT_EQ(t.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(t.pixels[4], 0x8000FF00u);
    EXPECT_EQ(t.pixels[10], 0x400000FFu);
    EXPECT_EQ(t.pixels[14], 0x00FFFFFFu);

    Bytes bmp = EncodeBmp(im);
    d3dximpl::Image b;
    ASSERT_TRUE(d3dximpl::DecodeBmp(bmp.data(), bmp.size(), b));
    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    // The mask drops the top byte, so only the colours are compared for BMP.
    EXPECT_EQ(b.pixels[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(b.pixels[4] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(b.pixels[10] & 0xFFFFFFu, 0x0000FFu);
}

TEST(PictureWriters, JpegDecodesToThePaintedColours) {
    Image im(32, 16);
    im.Fill([](float u, float) { return u < 0.5f ? Rgb8(200, 40, 30) : Rgb8(30, 60, 210); });
    Bytes jpg = EncodeJpeg(im, 95);
    d3dximpl::Image d;
    ASSERT_TRUE(d3dximpl::DecodeJpeg(jpg.data(), jpg.size(), d));
    ASSERT_EQ(d.width, 32);
    ASSERT_EQ(d.height, 16);
    // JPEG is lossy, so each channel may be off by up to 11.
    auto near = [](std::uint32_t p, int r, int g, int b) {
        return std::abs(int((p >> 16) & 255) - r) < 12 && std::abs(int((p >> 8) & 255) - g) < 12 &&
               std::abs(int(p & 255) - b) < 12;
    };
    // Both samples are on row 8, at columns 4 and 28. They keep well away from the colour change
    // at column 16, where compression smears the two halves together.
    EXPECT_TRUE(near(d.pixels[8 * 32 + 4], 200, 40, 30));
    EXPECT_TRUE(near(d.pixels[8 * 32 + 28], 30, 60, 210));
    EXPECT_EQ(EncodeJpeg(im, 95), jpg);  // the same picture gives the same bytes
}

// Six times the signed volume of a closed mesh: positive when every face looks outward.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t t = 0; t + 2 < m.corners.size(); t += 3) {
        V3 a = m.positions[m.corners[t]], b = m.positions[m.corners[t + 1]], c = m.positions[m.corners[t + 2]];
        // Each term is six times the signed volume of the tetrahedron from the origin to the
        // triangle. On a closed mesh the parts outside the body cancel, so the origin may lie
        // anywhere; a face wound the wrong way adds its term with the opposite sign.
        v += Dot(a, Cross(b, c));
    }
    return v;
}

TEST(MeshPrimitives, ClosedPrimitivesFaceOutwardAlsoAfterMirroring) {
    struct Case {
        const char* name;
        Mesh mesh;
        double volume;  // expected, times 6
    };
    // A volume of 0 means only the sign is checked. The extrusion's outline is a 2 x 1 rectangle
    // plus a triangle of area 1, so area 3 at height 1 gives 6 * 3.
    Case cases[] = {
        {"box", Box({-1, -2, 0}, {1, 2, 3}), 6 * 2 * 4 * 3},
        {"bevel box", BevelBox({-1, -1, 0}, {1, 1, 2}, 0.2f), 0},
        {"cylinder", Cylinder(1, 1, 0, 2, 12), 0},
        {"cone", Cylinder(1, 0, 0, 2, 12), 0},
        {"sphere", Sphere(1, 6, 10), 0},
        {"lathe ring", Lathe({{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}, {0.5f, 0}}, 10, UvRect(), false, false), 0},
        {"extrusion", Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, 0, 1), 6 * 3},
        {"xz extrusion", ExtrudeXZ({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, -0.5f, 0.5f), 6 * 2},
        {"rock", Rock({2, 2, 2}, 7, 0.3f), 0},
    };
    for (Case& c : cases) {
        double v = SignedVolume(c.mesh);
        EXPECT_GT(v, 0) << c.name;
        if (c.volume > 0) EXPECT_NEAR(v, c.volume, 1e-3) << c.name;
        Mesh mirrored;
        Xform flip;
        // Mirroring one axis reverses the winding, so Append has to turn the corner order back or
        // the volume would come out as -v. The move must change nothing, as a closed mesh's volume
        // does not depend on where it stands.
        flip.Scale(-1, 1, 1).Move(3, 0, 0);
        mirrored.Append(c.mesh, flip);
        EXPECT_NEAR(SignedVolume(mirrored), v, std::fabs(v) * 1e-4 + 1e-4) << c.name << " mirrored";
    }
}

TEST(MeshWriter, GameReaderGetsCountsPlacementAndPictureCoordinates) {
    Mesh box = Box({-1, -1, 0}, {1, 1, 2}, UvRect{0.25f, 0.25f, 0.75f, 0.5f});
    box.placement = {1, 2, 3};
    box.rotation = {0, 0, 1.5707964f};
    Bytes flat = EncodeMsh(box);
    ASSERT_EQ(flat.size(), 37u + 12 * box.positions.size() + 36 * box.TriangleCount());
    StaticMesh m;
    ASSERT_TRUE(StaticMeshCache::ParseMesh(&m, flat.data(), flat.size()));
    // The box comes back unindexed, with three vertices of its own for each face: 12 * 3 = 36. The
    // ball below takes the indexed path.
    EXPECT_FALSE(m.indexed);
    EXPECT_EQ(m.faceCount, 12);
    EXPECT_EQ(m.vertexCount, 36);
    // Row 3 of the matrix holds the translation, which comes from the mesh's placement.
    EXPECT_FLOAT_EQ(m.local.m[3][0], 1);
    EXPECT_FLOAT_EQ(m.local.m[3][2], 3);
    EXPECT_NEAR(m.local.m[0][1], 1, 1e-4);  // turned a quarter about z: x goes to y
    // The first face is the -y side: its bottom corners sit on the picture rect's lower edge.
    EXPECT_NEAR(m.vertices[0].uv.y, 0.5f, 1e-5);
    EXPECT_NEAR(m.vertices[0].uv.x, 0.25f, 1e-5);
    EXPECT_NEAR(m.vertices[2].uv.y, 0.25f, 1e-5);
    // Halfway between z 0 and 2: the sphere is in mesh space. With the placement's z of 3 added it
    // would be 4.
    EXPECT_NEAR(m.sphere.centre.z, 1, 1e-5);

    Mesh ball = Sphere(1, 4, 6);
    Bytes smooth = EncodeMsh(ball);
    StaticMesh s;
    ASSERT_TRUE(StaticMeshCache::ParseMesh(&s, smooth.data(), smooth.size()));
    EXPECT_TRUE(s.indexed);
    EXPECT_EQ(s.faceCount, ball.TriangleCount());
    // The sphere must reach beyond the unit ball, yet a radius measured to the corner of the
    // ball's bounding box, about 1.73, still passes.
    EXPECT_GT(s.sphere.radius, 1.0f);
    EXPECT_LT(s.sphere.radius, 1.8f);
}

TEST(ModelWriter, CgoTextReadsBackWithCircleAndBoxBounds) {
    CgoBound circle;
    circle.name = "keyhole";
    circle.centre = {0, -2.2f, 2.8f};
    circle.radius = 0.5f;
    CgoBound box;
    box.name = "base";
    box.circle = false;
    box.centre = {1, 2, 3};
    box.extent = 3;
    Bytes text = EncodeCgo({{"a.msh", "wood.jpg"}, {"b.msh", "leaves.tga"}}, {circle, box});
    std::string s(text.begin(), text.end());
    // With no line ends at all this fails too: npos + 1 wraps to 0, which is not npos.
    EXPECT_EQ(s.find('\n'), s.find('\r') + 1);  // CR LF lines
    // ParseCgoText is given no length, so the text must end in a zero. It overwrites the last
    // byte, which therefore must not carry anything the parser needs.
    text.back() = 0;                             // the reader's own terminator
    CgoDescription d;
    ASSERT_TRUE(ParseCgoText(reinterpret_cast<const char*>(text.data()), &d));
    ASSERT_EQ(d.meshCount, 2);
    EXPECT_STREQ(d.meshNames[1], "b.msh");
    EXPECT_STREQ(d.textureNames[1], "leaves.tga");
    ASSERT_EQ(d.boundCount, 2);
    EXPECT_STREQ(d.bounds[0].name, "keyhole");
    EXPECT_TRUE(d.bounds[0].isCircle);
    EXPECT_FLOAT_EQ(d.bounds[0].centre.y, -2.2f);
    EXPECT_FLOAT_EQ(d.bounds[0].radius, 0.5f);
    EXPECT_FALSE(d.bounds[1].isCircle);
    // The single extent written for a box comes back as both its x and y extents.
    EXPECT_FLOAT_EQ(d.bounds[1].extentX, 3);
    EXPECT_FLOAT_EQ(d.bounds[1].extentY, 3);
}

TEST(TextWriter, LineFeedsBecomeCrLfAndExistingCrLfStays) {
    // The first and last line feeds each gain a carriage return; the one already paired must not
    // become CR CR LF.
    Bytes b = CrLf("a=1\nb=2\r\n\n");
    EXPECT_EQ(std::string(b.begin(), b.end()), "a=1\r\nb=2\r\n\r\n");
}

TEST(FontWriter, MetricsParseAndEveryGlyphStaysInsideItsSampledWindow) {
    FontFiles f = BuildFont();
    ASSERT_EQ(f.dat.size(), 516u);
    int n = 0;
    float advance[256];
    uint8_t cell[256];
    ASSERT_TRUE(ParseFontMetrics(f.dat.data(), f.dat.size(), n, advance, cell));
    ASSERT_EQ(n, 16);
    d3dximpl::Image atlas;
    ASSERT_TRUE(d3dximpl::DecodeTga(f.tga.data(), f.tga.size(), atlas));
    ASSERT_EQ(atlas.width, 512);
    ASSERT_EQ(atlas.height, 512);
    // 512 pixels over 16 cells a row; the asserts above keep the literal 16 and 512 below true.
    const int cs = 32;
    auto inkAt = [&](int c, int x, int y) {
        // Cells are numbered along the rows: cell 35 is column 3, row 2, so its corner is at (96,
        // 64).
        int cx = (cell[c] % 16) * cs, cy = (cell[c] / 16) * cs;
        return (atlas.pixels[(cy + y) * 512 + cx + x] >> 24) > 8;
    };
    for (int c : {int('A'), int('g'), int('W'), int('?'), 0xC0 /* А */, 0xDF /* Я */, 0xE4 /* д */, 0xA8 /* Ё */}) {
        bool any = false, outside = false;
        for (int y = 0; y < cs; ++y)
            for (int x = 0; x < cs; ++x) {
                // With 32-pixel cells the limit below is 32 * 8 / 10 = 25 in whole numbers, so
                // columns 25 to 31 must stay empty.
                if (!inkAt(c, x, y)) continue;
                any = true;
                // The window runs from a tenth of a cell before the cell to 0.8 of it; ink in
                // the cell's last fifth would show in the next glyph's window.
                if (x >= cs * 8 / 10) outside = true;
            }
        EXPECT_TRUE(any) << c;
        EXPECT_FALSE(outside) << c;
        EXPECT_GT(advance[c], 0.2f) << c;
        EXPECT_LT(advance[c], 2.0f) << c;
    }
    // A space has no ink to check, but without an advance words would run together.
    EXPECT_GT(advance[' '], 0.1f);
    EXPECT_LT(advance['i'], advance['W']);
    EXPECT_EQ(CodePoint1251(0xC0), 0x0410u);
    // This letter lies outside the run that starts at 0xC0: the offset that takes 0xC0 to 0x0410
    // would take 0xB8 to 0x0408, so it needs its own mapping.
    EXPECT_EQ(CodePoint1251(0xB8), 0x0451u);
}

}  // namespace
