/*
 * Follows .cgo model descriptions from text to drawing. ParseCgoText turns key=value lines into a
 * CgoDescription, the geomObjectLibrary builds one shared object per file name, and Render either
 * culls a mesh, draws it at once or queues it as an instance. Copies of a library object borrow
 * its arrays, so the library's object has to outlive them. Tests that render read the global
 * instanceCount and finish with FlushMeshInstances, so that no queued instance is left for the
 * next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/render/quads.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/render/msh_fixture.h"

namespace {

class GeomObjectTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // A small mesh whose sphere sits 10 units along x of the model.
        MshFixture m;
        // The mesh lies away from the model's origin on purpose: culling that tested the origin,
        // or ignored a rotation, would give a different answer from culling by the transformed
        // sphere.
        m.smooth = false;
        m.AddVertex(9, -1, 0);
        m.AddVertex(11, 1, 0);
        m.AddVertex(10, 0, 1);
        m.AddTriangle(0, 1, 2, 0, 0, 1, 0, 0, 1);
        AddFile("off.msh", m.Bytes());
        MakeTexture("wood.jpg");
        MakeTexture("leaf.tga");
        // Both counts are globals, so they are zeroed to let tests compare against absolute
        // numbers.
        instanceCount = 0;
        batchCount = 0;
    }
};

// Joins lines with CR LF endings, so the parser also has to keep the carriage return out of names
// and numbers.
std::string Cgo(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

// Puts a circle and a box side by side, with keys that belong to the other kind mixed in, to show
// that b_circle decides which of them are read.
TEST_F(GeomObjectTest, ReadsMeshesAndBoundsFromText) {
    const std::string text = Cgo({"nummeshes=2", "mesh0=off.msh", "texture0=wood.jpg", "mesh1=off.msh",
                                  "texture1=leaf.tga", "numbounds=2", "bound0.name=trunk", "bound0.b_circle=1",
                                  "bound0.center.x=1.5", "bound0.center.y=-2", "bound0.center.z=3",
                                  "bound0.radius=4", "bound0.dx=99", "bound1.name=base", "bound1.b_circle=0",
                                  "bound1.center.x=0", "bound1.radius=7", "bound1.dx=3", "bound1.dy=8"});
    CgoDescription d;
    ASSERT_TRUE(ParseCgoText(text.c_str(), &d));
    ASSERT_EQ(d.meshCount, 2);
    EXPECT_STREQ(d.meshNames[1], "off.msh");
    EXPECT_STREQ(d.textureNames[1], "leaf.tga");
    ASSERT_EQ(d.boundCount, 2);
    const GeomBound& circle = d.bounds[0];
    EXPECT_STREQ(circle.name, "trunk");
    EXPECT_TRUE(circle.isCircle);
    EXPECT_FLOAT_EQ(circle.centre.x, 1.5f);
    EXPECT_FLOAT_EQ(circle.centre.y, -2.0f);
    EXPECT_FLOAT_EQ(circle.centre.z, 3.0f);
    EXPECT_FLOAT_EQ(circle.radius, 4.0f);
    EXPECT_FLOAT_EQ(circle.extentX, 0.0f);  // dx is for boxes only
    const GeomBound& box = d.bounds[1];
    EXPECT_FALSE(box.isCircle);
    EXPECT_FLOAT_EQ(box.radius, 0.0f);  // not read for a box
    EXPECT_FLOAT_EQ(box.extentX, 3.0f);
    EXPECT_FLOAT_EQ(box.extentY, 3.0f);  // dx again; dy is ignored
}

// Name limits include the terminator: 31 characters fit a 32-byte mesh or texture name and 15 fit
// a 16-byte bound name, and one more refuses the whole text. A refused text also reports zero
// meshes and bounds, so a caller cannot walk a half-read description.
TEST_F(GeomObjectTest, TextCasesAcceptedAndRefused) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int meshes, bounds;
    };
    // The longest name that fits and the shortest that does not.
    const std::string name31(31, 'n'), name32(32, 'n');
    const Case cases[] = {
        {"empty text", "", true, 0, 0},
        {"no counts", Cgo({"mesh0=off.msh"}), true, 0, 0},
        {"count without names", Cgo({"nummeshes=1"}), true, 1, 0},
        {"31-character mesh name", Cgo({"nummeshes=1", ("mesh0=" + name31).c_str()}), true, 1, 0},
        {"32-character mesh name", Cgo({"nummeshes=1", ("mesh0=" + name32).c_str()}), false, 0, 0},
        {"32-character texture name", Cgo({"nummeshes=1", ("texture0=" + name32).c_str()}), false, 0, 0},
        {"15-character bound name", Cgo({"numbounds=1", "bound0.name=fifteen_chars_x"}), true, 0, 1},
        {"16-character bound name", Cgo({"numbounds=1", "bound0.name=sixteen_chars_xx"}), false, 0, 0},
        {"negative meshes", Cgo({"nummeshes=-1"}), false, 0, 0},
        {"negative bounds", Cgo({"numbounds=-3"}), false, 0, 0},
        {"huge meshes", Cgo({"nummeshes=2000000000"}), false, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh description for each case, so that counts cannot carry over from the one before.
        CgoDescription d;
        EXPECT_EQ(ParseCgoText(c.text.c_str(), &d), c.ok) << c.what;
        EXPECT_EQ(d.meshCount, c.meshes) << c.what;
        EXPECT_EQ(d.boundCount, c.bounds) << c.what;
    }
}

TEST_F(GeomObjectTest, LibraryLoadsOnceAndSharesAMeshNamedTwice) {
    AddText("tree.cgo", Cgo({"nummeshes=2", "mesh0=off.msh", "texture0=wood.jpg", "mesh1=off.msh",
                             "texture1=leaf.tga", "numbounds=0"}));
    GeomObject* object = geomObjectLibrary.GetOrLoad("tree.cgo");
    ASSERT_NE(object, nullptr);
    CgoObject* tree = dynamic_cast<CgoObject*>(object);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->name, "tree.cgo");
    ASSERT_EQ(tree->meshCount, 2);
    // Both entries name off.msh, so they point to one cached mesh, while the textures stay
    // separate for each entry.
    EXPECT_EQ(tree->meshes[0], tree->meshes[1]);
    EXPECT_EQ(staticMeshCache.count, 1);
    EXPECT_NE(tree->textures[0], tree->textures[1]);
    // The second request returns the same pointer, and the count stays at 1.
    EXPECT_EQ(geomObjectLibrary.GetOrLoad("tree.cgo"), object);
    EXPECT_EQ(geomObjectLibrary.count, 1);
    // Find matches case and only looks: a miss gives null and loads nothing.
    EXPECT_EQ(geomObjectLibrary.Find("Tree.cgo"), nullptr);
}

// A file of zero bytes is valid and means zero meshes and bounds; Render then has nothing to loop
// over.
TEST_F(GeomObjectTest, EmptyFileIsAModelWithNothing) {
    AddFile("empty.cgo", Bytes());
    CgoObject* o = dynamic_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("empty.cgo"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->meshCount, 0);
    EXPECT_EQ(o->boundCount, 0);
    o->Render();
}

TEST_F(GeomObjectTest, CreatePicksTheKindByName) {
    EXPECT_NE(dynamic_cast<EgoObject*>(geomObjectLibrary.Create("a.ego")), nullptr);
    EXPECT_NE(dynamic_cast<CgoObject*>(geomObjectLibrary.Create("b.cgo")), nullptr);
    EXPECT_EQ(geomObjectLibrary.Create("c.msh"), nullptr);
    // Create adds what it makes to the library, so two successes count 2 and the refused name adds
    // nothing.
    EXPECT_EQ(geomObjectLibrary.count, 2);
    EgoObject empty;
    empty.Render();  // no mesh: nothing drawn
    // Create answers an unknown kind with null, but GetOrLoad treats it as a fatal loading error
    // and exits, hence the child process.
    EXPECT_EXIT(geomObjectLibrary.GetOrLoad("c.msh"), testing::ExitedWithCode(1), "Can't load c.msh");
}

TEST_F(GeomObjectTest, BadTextIsALoadingError) {
    AddText("long.cgo", Cgo({"nummeshes=1", ("mesh0=" + std::string(40, 'm')).c_str()}));
    EXPECT_EXIT(geomObjectLibrary.GetOrLoad("long.cgo"), testing::ExitedWithCode(1), "Can't load long.cgo");
}

TEST_F(GeomObjectTest, CopiesShareArraysAndNeverFreeThem) {
    AddText("box.cgo", Cgo({"nummeshes=1", "mesh0=off.msh", "texture0=wood.jpg", "numbounds=1",
                            "bound0.name=box", "bound0.b_circle=0", "bound0.dx=2"}));
    CgoObject* box = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("box.cgo"));
    Matrix lift;
    // The table holds pointers to matrices owned elsewhere, so a copy refers to the same matrix.
    box->meshTransforms[0] = &lift;
    {
        CgoObject copy;
        // Assignment and, below, the copy constructor are separate paths, and either must mark the
        // new object as sharing so that its destructor leaves the arrays alone.
        copy = *box;
        EXPECT_EQ(copy.meshes, box->meshes);
        EXPECT_EQ(copy.bounds, box->bounds);
        EXPECT_EQ(copy.meshTransforms[0], &lift);
        EXPECT_TRUE(copy.sharesArrays);
        CgoObject* onHeap = new CgoObject(*box);
        GeomObject* asBase = onHeap;
        delete asBase;  // through the base: must not free the template's arrays
    }
    // Still readable after both copies are gone (ASan reports a use after free here).
    EXPECT_FLOAT_EQ(box->bounds[0]->extentY, 2.0f);
    EXPECT_EQ(box->meshes[0], staticMeshCache.Find("off.msh"));
    EXPECT_FALSE(box->sharesArrays);
    // The library's object outlives this function while lift does not, so the pointer is cleared
    // before it can dangle.
    box->meshTransforms[0] = nullptr;
}

TEST_F(GeomObjectTest, RenderCullsByTheTransformedSphereAndQueuesTheRest) {
    AddText("one.cgo", Cgo({"nummeshes=1", "mesh0=off.msh", "texture0=wood.jpg"}));
    CgoObject* o = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("one.cgo"));
    // Only x < 5 is inside: plane -x + 5 >= 0.
    viewFrustum.planes[0][0] = -1.0f;
    viewFrustum.planes[0][3] = 5.0f;
    // At x = 10 the plane gives -10 + 5 = -5, further out than the radius, so the mesh is culled.
    o->Render();
    EXPECT_EQ(instanceCount, 0);  // sphere centre at x = 10, radius about 1.7
    o->world.SetIdentity();
    o->world.RotateZ(90.0f);  // the centre turns to (0, 10, 0)
    // At x = 0 the plane gives +5, so the same mesh is now inside.
    o->Render();
    EXPECT_EQ(instanceCount, 1);
    // With the turn undone but a per-mesh transform moving the mesh back by 10 first.
    o->world.SetIdentity();
    Matrix back;
    back.Translate(-10.0f, 0.0f, 0.0f);
    o->meshTransforms[0] = &back;
    // The per-mesh transform takes the centre from x = 10 to 0, inside again. The count becomes 2
    // because queued instances pile up until a flush.
    o->Render();
    EXPECT_EQ(instanceCount, 2);
    o->meshTransforms[0] = nullptr;
    FlushMeshInstances();
}

// A shadow can fall into view from an object outside it, so the shadow pass skips the frustum
// test. The opaque mesh is drawn immediately, while the alpha-tested one still goes through the
// batch.
TEST_F(GeomObjectTest, ShadowPassDrawsEverythingOpaqueAtOnce) {
    AddText("two.cgo", Cgo({"nummeshes=2", "mesh0=off.msh", "texture0=wood.jpg", "mesh1=off.msh",
                            "texture1=leaf.tga"}));
    CgoObject* o = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("two.cgo"));
    viewFrustum.planes[0][3] = -1.0e6f;  // nothing is inside
    shadowPassActive = 1;
    ResetD3D8Counters();
    o->Render();
    // The flag is a global, so it is put back straight after the one call that needs it.
    shadowPassActive = 0;
    EXPECT_EQ(d3d8Counters.drawCalls, 1);  // the opaque mesh, at once
    EXPECT_EQ(instanceCount, 1);           // the alpha-tested one, batched
    FlushMeshInstances();
}

// Ten entries name the same mesh and still queue ten instances, so sharing a mesh does not merge
// its draws. Indices without a slot in the transform table must use the model's world matrix
// alone.
TEST_F(GeomObjectTest, MeshesPastTheTransformTableHaveNoExtraTransform) {
    std::string text = "nummeshes=10\r\n";
    for (int i = 0; i < 10; ++i)
        text += "mesh" + std::to_string(i) + "=off.msh\r\ntexture" + std::to_string(i) + "=wood.jpg\r\n";
    AddText("many.cgo", text);
    CgoObject* o = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("many.cgo"));
    ASSERT_EQ(o->meshCount, 10);
    o->Render();
    EXPECT_EQ(instanceCount, 10);
    FlushMeshInstances();
}

}  // namespace
