/*
 * Feeds made-up input through SDL's real event queue and a virtual joystick, so that the watch and
 * polling in the input code run as they would for hardware. The event queue must be started before
 * events are pushed. A virtual controller must be attached before DInputInit looks for one, and
 * its changes are picked up when the pump runs.
 */
#include <SDL.h>

#include "platform/dinput/dinput.h"

bool DInputStartTestEvents() { return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0; }

void DInputStopTestEvents() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

bool DInputPushTestEvent(DInputTestEvent kind, int a, int b) {
    // Zeroed so that unset fields have defined values; the wheel direction is then the normal one,
    // not flipped.
    SDL_Event e{};
    switch (kind) {
        case DInputTestEvent::KeyDown:
        case DInputTestEvent::KeyUp:
            e.type = kind == DInputTestEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = kind == DInputTestEvent::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = static_cast<SDL_Scancode>(a);
            break;
        case DInputTestEvent::MouseMotion:
            e.type = SDL_MOUSEMOTION;
            e.motion.xrel = a;
            e.motion.yrel = b;
            break;
        case DInputTestEvent::Wheel:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = a;
            break;
        case DInputTestEvent::ButtonDown:
        case DInputTestEvent::ButtonUp:
            e.type = kind == DInputTestEvent::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = static_cast<Uint8>(a);
            break;
    }
    // SDL returns 0 when a filter drops the event and a negative value on error, so only 1 counts
    // as queued.
    return SDL_PushEvent(&e) == 1;
}

namespace {
int virtualIndex = -1;
SDL_Joystick* virtualHandle = nullptr;  // kept open to set its state
}  // namespace

bool DInputAttachTestController(int axes, int buttons) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
    if (virtualIndex < 0) return false;
    virtualHandle = SDL_JoystickOpen(virtualIndex);
    return virtualHandle != nullptr;
}

// The handle is closed before its device is detached, and both are reset so the setters return
// false afterwards.
void DInputDetachTestController() {
    if (virtualHandle) SDL_JoystickClose(virtualHandle);
    virtualHandle = nullptr;
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    virtualIndex = -1;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool DInputSetTestControllerAxis(int axis, int value) {
    return virtualHandle && SDL_JoystickSetVirtualAxis(virtualHandle, axis, static_cast<Sint16>(value)) == 0;
}

bool DInputSetTestControllerButton(int button, bool down) {
    return virtualHandle && SDL_JoystickSetVirtualButton(virtualHandle, button, down ? 1 : 0) == 0;
}

// Polling pumps the devices and empties the queue; the events are discarded because the watch has
// already seen them.
void DInputPumpTestEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}
