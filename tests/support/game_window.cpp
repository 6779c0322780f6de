/*
 * Sets the screen size and colour depth before creating the window, and stores the result in
 * mainWindow even when it is null.
 */
#include "tests/support/game_window.h"

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/resources/settings.h"
#include "tests/support/window.h"

namespace test_support {

bool OpenGameTestWindow() {
    InitMathTables();
    screenWidth = 640;
    screenHeight = 480;
    use32BitColour = 1;
    mainWindow = CreateTestWindow();
    return mainWindow != nullptr;
}

}  // namespace test_support
