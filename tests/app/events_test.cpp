/*
 * Injects synthetic system events, drains the message queue through the shell's window procedure
 * and checks what comes out at the other end: calls on a recording mode, pause and resume counts,
 * the projection matrix and quit messages. One window is made for the whole suite and shared by
 * its tests, while the recording mode is new for each. A test therefore pushes its events, calls
 * Pump and then checks, and puts back a window size or hook it changed.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "platform/window/window.h"
#include "tests/app/doubles.h"

namespace {

// The window on SDL's dummy video driver, with the shell's own window procedure;
// events are injected at the SDL level and travel the whole way to the mode.
struct Events : ::testing::Test {
    static void SetUpTestSuite() {
        // SDL chooses its video driver when video starts, so this must be set before the window is
        // created.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        InstallQuitSignalHandlers();
        WNDCLASSEXA wc{};
        wc.lpfnWndProc = MainWindowProc;
        wc.lpszClassName = "D3D";
        ASSERT_TRUE(RegisterClassExA(&wc));
        mainWindow = CreateWindowExA(0, "D3D", "Rumo and Glorbs", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                     nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
    }
    static void TearDownTestSuite() {
        DestroyWindow(mainWindow);
        UnregisterClassA("D3D", nullptr);
        mainWindow = nullptr;
    }

    RecordingState mode{"m"};
    int quits = 0;
    // Messages left over from the window's creation or an earlier test are delivered before Clear,
    // so the test starts with an empty log. The mode and the flags are set first because handling
    // those messages may use them.
    void SetUp() override {
        currentState = &mode;
        appActive = 1;
        quitRequested = 0;
        Pump();
        mode.Clear();
    }
    // The mode dies with the fixture, so the global pointer must not be left on it.
    void TearDown() override { currentState = &baseState; }

    // One pass of the message loop's handling.
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message is counted, not dispatched, and the loop goes on, so whatever is
            // queued behind it is still handled.
            if (msg.message == WM_QUIT) {
                ++quits;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
};

TEST_F(Events, KeysReachTheModeAsVirtualKeys) {
    struct Case {
        const char* what;
        TestEvent kind;
        int usb;
        bool repeat, alt;
        int keys;     // OnKeyDown calls
        int lastKey;  // the code the mode got
    } cases[] = {
        {"a letter", TestEvent::KeyDown, 4, false, false, 1, 'A'},
        {"a repeat is delivered", TestEvent::KeyDown, 4, true, false, 1, 'A'},
        {"a digit", TestEvent::KeyDown, 39, false, false, 1, '0'},
        {"escape", TestEvent::KeyDown, 41, false, false, 1, VK_ESCAPE},
        {"up arrow", TestEvent::KeyDown, 82, false, false, 1, VK_UP},
        {"keypad 5", TestEvent::KeyDown, 93, false, false, 1, VK_NUMPAD0 + 5},
        {"F12", TestEvent::KeyDown, 69, false, false, 1, VK_F1 + 11},
        {"Alt+key is a system key", TestEvent::KeyDown, 4, false, true, 0, 0},
        {"Alt+F4 is a system key", TestEvent::KeyDown, 61, false, true, 0, 0},
        {"F10 is a system key", TestEvent::KeyDown, 67, false, false, 0, 0},
        {"a release is not a press", TestEvent::KeyUp, 4, false, false, 0, 0},
        {"a key without a code", TestEvent::KeyDown, 0, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Clearing for each row keeps the counts apart: a row that expects no call also expects
        // lastKey 0, the value Clear leaves.
        mode.Clear();
        PushTestEvent(mainWindow, c.kind, c.usb, c.repeat, c.alt);
        Pump();
        EXPECT_EQ(mode.keys, c.keys) << c.what;
        EXPECT_EQ(mode.lastKey, c.lastKey) << c.what;
    }
}

TEST_F(Events, MouseButtonsAndMotion) {
    PushTestEvent(mainWindow, TestEvent::ButtonDown, 0, false, false, 1);
    PushTestEvent(mainWindow, TestEvent::ButtonUp, 0, false, false, 1);
    PushTestEvent(mainWindow, TestEvent::ButtonDown, 0, false, false, 3);
    PushTestEvent(mainWindow, TestEvent::ButtonUp, 0, false, false, 3);
    PushTestEvent(mainWindow, TestEvent::ButtonDown, 0, false, false, 2);
    PushTestEvent(mainWindow, TestEvent::ButtonUp, 0, false, false, 2);  // no handler for it
    PushTestEvent(mainWindow, TestEvent::Motion, 0, false, false, 0, 10, 20);
    // All seven events are handled in one pass, so the log also shows that their order is kept.
    Pump();
    EXPECT_STREQ(mode.log, "m.LDown m.LUp m.RDown m.RUp m.MDown m.Move");
}

TEST_F(Events, CloseIsIgnored) {
    PushTestEvent(mainWindow, TestEvent::Close);
    Pump();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(quitRequested, 0);
    EXPECT_STREQ(mode.log, "");
    RECT r;
    EXPECT_TRUE(GetClientRect(mainWindow, &r)) << "the window is still there";
}

TEST_F(Events, FocusPausesAndResumes) {
    // The counters run on from test to test, so the checks are relative to their values here.
    int paused = pauseSoundCalls, resumed = resumeSoundCalls;
    PushTestEvent(mainWindow, TestEvent::FocusLost);
    Pump();
    EXPECT_EQ(appActive, 0);
    EXPECT_EQ(pauseSoundCalls, paused + 1);
    PushTestEvent(mainWindow, TestEvent::FocusGained);
    Pump();
    EXPECT_EQ(appActive, 1);
    EXPECT_EQ(resumeSoundCalls, resumed + 1);
}

TEST_F(Events, MinimisedWindowKeepsTheProjection) {
    UpdateProjection();
    Matrix before = projectionMatrix;
    // The ratio of the two scale terms is the client's width over its height, here 640 / 480 =
    // 1.333.
    EXPECT_FLOAT_EQ(before.m22 / before.m11, 640.0f / 480.0f);
    PushTestEvent(mainWindow, TestEvent::Minimized);
    Pump();
    RECT r;
    GetClientRect(mainWindow, &r);
    EXPECT_EQ(r.bottom, 0);
    // A client of height 0 has no usable aspect, so minimising must leave all sixteen elements
    // exactly as they were.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(projectionMatrix.Element(i), before.Element(i)) << i;
    PushTestEvent(mainWindow, TestEvent::Restored);
    Pump();
    GetClientRect(mainWindow, &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    // A new display mode: the client size and the projection follow.
    SetWindowPos(mainWindow, HWND_TOPMOST, 0, 0, 800, 450, SWP_SHOWWINDOW);
    // No Pump is needed: SetWindowPos sends WM_SIZE to the window procedure itself, so the ratio
    // is already 800 / 450 = 1.778.
    EXPECT_FLOAT_EQ(projectionMatrix.m22 / projectionMatrix.m11, 800.0f / 450.0f);
    // The window outlives this test, so later ones need its first size back.
    SetWindowPos(mainWindow, HWND_TOPMOST, 0, 0, 640, 480, 0);
}

TEST_F(Events, TerminationSignalsPostTheQuitMessage) {
    for (int sig : {SIGTERM, SIGINT}) {
        // Starting from 0 for each signal shows that each one posts exactly one message. The
        // handler has run by the time raise returns, so Pump finds the message.
        quits = 0;
        std::raise(sig);
        Pump();
        EXPECT_EQ(quits, 1) << sig;
    }
}

// These are globals because the hook is a plain function pointer, and a lambda that captures
// cannot be converted to one.
std::string hookCaption, hookText;

TEST_F(Events, MessageBoxesGoToTheHook) {
    SetMessageBoxHook([](const char* caption, const char* text) {
        hookCaption = caption;
        hookText = text;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Can't init Direct3D", "Initialization failed", MB_OK), IDOK);
    EXPECT_EQ(hookCaption, "Initialization failed");
    EXPECT_EQ(hookText, "Can't init Direct3D");
    // Without this the hook would stay installed for the tests that follow.
    SetMessageBoxHook(nullptr);
}

}  // namespace
