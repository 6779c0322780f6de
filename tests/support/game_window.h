// The game set up to draw into the test window: the maths tables made, the screen at
// 640 x 480 in 32-bit colour, and the test window opened as the main window.
#pragma once

namespace test_support {

// False when no window could be opened (no display); mainWindow is then null.
bool OpenGameTestWindow();

}  // namespace test_support
