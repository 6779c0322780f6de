// Opening a link with the desktop, standing in for the Windows shell's "open" verb on
// an Internet shortcut file. Only the file's "URL=" line is used, and only an http or
// https address without spaces or control bytes is handed on: it is started with
// "xdg-open" as its single argument, directly (no shell). Main thread.
#pragma once

#include <cstdint>

// Results above 32 mean the link was handed on; these are the failures.
inline constexpr std::intptr_t kShellFileNotFound = 2;    // no file, or no "URL=" line
inline constexpr std::intptr_t kShellNoAssociation = 31;  // a verb or an address refused, or nothing started
inline constexpr std::intptr_t kShellStarted = 42;

// Opens the link file (relative names are taken in directory when one is given).
// parameters must be null or empty. Returns kShellStarted only when the opener was
// started (or the test hook took the address).
std::intptr_t ShellExecuteA(void* window, const char* operation, const char* file, const char* parameters,
                            const char* directory, int showCommand);

// The "URL=" value of a link file's text when it is an address that may be opened:
// written to out (capacity bytes, cut addresses are refused) and true; false otherwise.
bool ShellLinkAddress(const char* text, char* out, int capacity);

// Under test: when set, the address is given to the hook instead of being opened.
using ShellOpenHook = void (*)(const char* address);
void SetShellOpenTestHook(ShellOpenHook hook);
