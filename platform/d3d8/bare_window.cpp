/*
 * Makes and destroys a hidden, borderless SDL window for OpenGL, where each successful creation
 * holds one reference on SDL's video subsystem that its destruction gives back.
 */
#include "platform/d3d8/bare_window.h"

#include <SDL.h>

HWND CreateBareWindow(const char* caption, int x, int y, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* w = SDL_CreateWindow(caption ? caption : "", x, y, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    // Balances the init above, since a null window never reaches the release in DestroyBareWindow.
    if (!w) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return w;
}

void DestroyBareWindow(HWND window) {
    if (!window) return;
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PumpBareWindowEvents() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void RaiseBareWindow(HWND window) {
    if (window) SDL_RaiseWindow(static_cast<SDL_Window*>(window));
}
