// The visible set: the grid window around the camera target, each object once, fixed
// objects before movables, water only inside the view, and marks that never touch the
// tick's grid nor outlive the pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/render/frustum.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/objects/level_object.h"
#include "world/objects/water.h"

namespace {

using gameplay_test::AddObject;
using gameplay_test::GameplayTest;

class VisibilityTest : public GameplayTest {
protected:
    void TearDown() override {
        viewFrustum = Frustum();
        GameplayTest::TearDown();
    }
    // The camera target on the centre of cell (x, y).
    static void TargetCell(int x, int y) {
        cameraTarget = Vector3((float(x) + 0.5f) * 5.0f - levelHalfExtent, (float(y) + 0.5f) * 5.0f - levelHalfExtent, 0);
    }
    static int Listed(const LevelObject* o) {
        int n = 0;
        for (int i = 0; i < visibleObjectCount; ++i) n += visibleObjects[i] == o;
        return n;
    }
    // A view box: x in [x0, x1], y and z in [-1000, 1000].
    static void ViewBox(float x0, float x1) {
        const float planes[6][4] = {{-1, 0, 0, x1}, {1, 0, 0, -x0}, {0, -1, 0, 1000},
                                    {0, 1, 0, 1000}, {0, 0, -1, 1000}, {0, 0, 1, 1000}};
        std::memcpy(viewFrustum.planes, planes, sizeof planes);
    }
};

TEST_F(VisibilityTest, CornerTargetClipsTheWindowToTheLevel) {
    gameplay_test::ResetGameplayValues(40);
    LevelObject* origin = AddObject('S', 0, 0, 1, 1);
    LevelObject* inside = AddObject('S', 14, 10, 1, 1);
    LevelObject* right = AddObject('S', 15, 0, 1, 1);
    LevelObject* above = AddObject('S', 0, 11, 1, 1);
    cameraTarget = Vector3(-500.0f, -500.0f, 0.0f);  // far past the corner
    gameplayState.CollectVisibleObjects();
    EXPECT_EQ(visibleObjectCount, 0);
    TargetCell(0, 0);
    gameplayState.CollectVisibleObjects();
    EXPECT_EQ(Listed(origin), 1);
    EXPECT_EQ(Listed(inside), 1);
    EXPECT_EQ(Listed(right), 0);
    EXPECT_EQ(Listed(above), 0);
    TargetCell(39, 39);  // the far corner: the window stops before the last line and column
    LevelObject* last = AddObject('S', 38, 38, 1, 1);
    LevelObject* edge = AddObject('S', 39, 39, 1, 1);
    gameplayState.CollectVisibleObjects();
    EXPECT_EQ(Listed(last), 1);
    EXPECT_EQ(Listed(edge), 0);
}

TEST_F(VisibilityTest, EachObjectOnceFixedBeforeMovable) {
    gameplay_test::ResetGameplayValues(40);
    LevelObject* box = AddObject('#', 18, 18, 2, 2, true);
    LevelObject* wall = AddObject('W', 19, 19, 3, 1);
    TargetCell(20, 20);
    gameplayState.CollectVisibleObjects();
    ASSERT_EQ(visibleObjectCount, 2);
    EXPECT_EQ(visibleObjects[0], wall);
    EXPECT_EQ(visibleObjects[1], box);
}

TEST_F(VisibilityTest, ObjectPastTheFarEdgeStaysListedWhenTheWindowJumps) {
    gameplay_test::ResetGameplayValues(128);
    TargetCell(40, 40);  // columns 25 to 54, lines 26 to 50
    LevelObject* exit = AddObject('E', 53, 30, 4, 4);
    std::vector<unsigned char> before(sizeof levelGrid);
    std::memcpy(before.data(), levelGrid, sizeof levelGrid);
    gameplayState.CollectVisibleObjects();
    EXPECT_EQ(Listed(exit), 1);
    EXPECT_EQ(std::memcmp(before.data(), levelGrid, sizeof levelGrid), 0);

    // A jump (as the drift makes) to a window that begins at the old far edge: it sees only
    // the exit's cells that lay past it.
    TargetCell(70, 40);
    gameplayState.CollectVisibleObjects();
    EXPECT_EQ(Listed(exit), 1);
    EXPECT_EQ(std::memcmp(before.data(), levelGrid, sizeof levelGrid), 0);
}

TEST_F(VisibilityTest, WaterIsListedApartAndOnlyInsideTheView) {
    gameplay_test::ResetGameplayValues(40);
    LevelObject* near = AddObject('w', 18, 20, 1, 1, false, new WaterTile);
    LevelObject* far = AddObject('w', 30, 20, 1, 1, false, new WaterTile);
    LevelObject* plainWater = AddObject('w', 19, 20, 1, 1);  // made without the water class
    ViewBox(-20.0f, 0.0f);
    TargetCell(20, 20);
    gameplayState.CollectVisibleObjects();
    EXPECT_EQ(visibleObjectCount, 0);
    ASSERT_EQ(waterVisibleCount, 1);
    EXPECT_EQ(waterVisibleTiles[0], near);
    (void)far;
    (void)plainWater;
}

}  // namespace
