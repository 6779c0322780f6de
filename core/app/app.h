// The application shell: entry point, window, tick and frame loops.
#pragma once

// The whole program; returns the exit code.
int WinMain(void* instance);
