// The application shell: entry point, window, the tick and frame loops, the clock
// values the rest of the program reads, the projection, the 2D interface mode, and
// the order of start-up and shutdown.
//
// Threads: the tick runs on the timer thread every 33 ms; everything else on the
// main thread. SimulationLock() is held by the tick thread for each whole tick and
// by the main thread for Render, Update and the request service of each frame (and
// for the mode's input handlers), so a tick never overlaps a frame's work, a level
// load or a state switch. Values written by one thread and read by the other are
// atomic so they are always read whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/math/math.h"

using HWND = void*;

inline constexpr int kTickPeriodMs = 33;
// Room for the start directory and the data directory built from it.
inline constexpr int kPathBufferSize = 4096;

extern void* appInstance;              // the instance given to the entry point
extern HWND mainWindow;                // the one window; null until created
extern std::atomic<int> appActive;     // 1 while the window is active; 0 stops ticks and rendering
extern std::atomic<uint8_t> tickSuspended;  // while set, a tick does nothing
extern std::atomic<int> quitRequested;      // the message loop ends when non-zero
extern float gameSpeed;                // 1.0; scales the tick length and the frame time
extern std::atomic<int> tickMs;        // (int)(33 * gameSpeed)
extern unsigned lastFrameTime;         // time of the previous frame
extern unsigned frameDeltaMs;          // measured length of the last frame
extern float frameTimeMs;              // frameDeltaMs * gameSpeed: step of render-side animation
extern std::atomic<int> lastTickTime;  // later of the last tick's end and the last frame
extern std::atomic<int> sinceTickMs;   // ms since the last tick, not counting suspended time
extern std::atomic<float> tickFraction;  // sinceTickMs / 33; 0 while a tick runs
extern int gameRandomState;            // the game stream's state carried from tick to tick
extern int triangleCount;              // primitives drawn this frame
extern char fpsText[128];              // "%.1f FPS"; empty until 300 ms of frames
extern int fpsFrameCount;
extern unsigned fpsTimeMs;
extern char startDirectory[kPathBufferSize];  // working directory at start
extern char dataDirectory[kPathBufferSize];   // startDirectory + "/Data/"
extern int fullscreen;                 // always 1
extern Matrix projectionMatrix;        // perspective projection of the 3D scenes
// screenWidth and screenHeight are settings globals (core/resources/settings.h).
extern int screenWidth;
extern int screenHeight;

std::mutex& SimulationLock();
// The main thread's way to take the simulation lock: it first lets a tick that is
// waiting for the lock go ahead, so frames that follow each other closely (a fast
// present) never starve the tick.
std::unique_lock<std::mutex> LockSimulationForFrame();
// Taken by the tick thread for each whole tick.
std::unique_lock<std::mutex> LockSimulationForTick();

// The whole program; returns the exit code (0, or 1 when the window or the device
// could not be created).
int WinMain(void* instance);
bool CreateMainWindow();
std::intptr_t MainWindowProc(HWND window, unsigned int message, std::uintptr_t wParam, std::intptr_t lParam);
// One tick on the timer thread.
void TimerTick();
// One rendered frame on the main thread.
void IdleFrame();
// Frame clock, tick fraction and frame-rate text; called by IdleFrame.
void UpdateFrameTiming();
// Rebuilds projectionMatrix from the client rectangle (kept when its height is 0).
void UpdateProjection();
// Releases the device, input, game data, the window and its class.
void ShutdownApp();
// startDirectory = the current directory, dataDirectory = it + "/Data/"; false (both
// left as they were) when the path does not fit the buffers.
bool InitStartDirectories();

// The 2D interface mode (800 x 600, origin at the centre, y up) that brackets every
// screen-space drawing.
void Enter2DMode();
void Leave2DMode();
