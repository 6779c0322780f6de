// What the gameplay suites share: recorded doubles of the game flow's and the menu's calls
// (the suites link no flow module), every gameplay, camera, display and input value put
// back to a known start, and a null-backend device.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math/math.h"
#include "tests/render/render_fixture.h"

class LevelObject;

namespace gameplay_test {

// The calls the gameplay mode made into the game flow and the menu since the last reset.
struct FlowCalls {
    int toggleGameMenu = 0;
    int togglePause = 0;
    int requestNextDemo = 0;
    int updateMenu = 0;
    int drawMenu = 0;
    std::vector<std::string> pages;  // GoToMenuPageByName
    std::vector<int> menuKeys;       // MenuOnKeyDown
};
extern FlowCalls flowCalls;

// Gameplay, camera, display, input, hero and progress values to their start; tickMs 33,
// frame time 10 ms; a level of `size` cells (the grid itself is not touched).
void ResetGameplayValues(int size = 40);

// A plain level object of kind on cells x..x+w-1, y..y+h-1, listed in levelObjects and
// stamped on the grid (a movable one through movableIndex).
// `made` is the object to list (a plain LevelObject when null).
LevelObject* AddObject(int kind, int x, int y, int w, int h, bool movable = false, LevelObject* made = nullptr);
// Deletes every listed object and zeroes the grid.
void ClearObjects();

class GameplayTest : public NullDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace gameplay_test
