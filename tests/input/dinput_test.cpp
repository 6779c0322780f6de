#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/dinput/dinput.h"

namespace {

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

SDL_Event Key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Events queued by the pump reach the snapshot as DirectInput codes and mouse movement.
TEST(DInput, EventsFillTheSnapshot) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    DInputInit();
    DInputEndTest();
    struct Case {
        SDL_Scancode sc;
        int code;
    };
    const Case keys[] = {{SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
                         {SDL_SCANCODE_LEFT, DIK_LEFT},   {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
                         {SDL_SCANCODE_Q, DIK_Q},         {SDL_SCANCODE_RALT, DIK_RMENU},
                         {SDL_SCANCODE_KP_ENTER, 0x9C},   {SDL_SCANCODE_F12, DIK_F12}};
    std::uint8_t state[256];
    for (const Case& c : keys) {
        SCOPED_TRACE(c.code);
        Push(Key(SDL_KEYDOWN, c.sc));
        DInputReadKeyboard(state);
        EXPECT_EQ(state[c.code], 0x80);
        Push(Key(SDL_KEYUP, c.sc));
        DInputReadKeyboard(state);
        EXPECT_EQ(state[c.code], 0);
    }

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 4;
    m.motion.yrel = -2;
    Push(m);
    Push(m);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -1;
    Push(w);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    Push(b);
    DIMouseState mouse;
    DInputReadMouse(&mouse);
    EXPECT_EQ(mouse.x, 8);
    EXPECT_EQ(mouse.y, -4);
    EXPECT_EQ(mouse.z, -120);
    EXPECT_EQ(mouse.buttons[0], 0);
    EXPECT_EQ(mouse.buttons[1], 0x80);
    DInputReadMouse(&mouse);  // movement is taken once; buttons stay
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.z, 0);
    EXPECT_EQ(mouse.buttons[1], 0x80);

    char name[32];
    DInputKeyName(DIK_NEXT, name, sizeof name);
    EXPECT_STREQ(name, "Page Down");
    DInputKeyName(0, name, sizeof name);
    EXPECT_STREQ(name, "");
    DInputShutdown();
    SDL_Quit();
}

}  // namespace
