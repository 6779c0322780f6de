// The listing of the sound folder: every "*.ogg" file (the extension in any case)
// of "Sounds" under the current directory (the Data folder), sorted by name byte
// for byte so that every machine loads them in the same order.
#pragma once

inline constexpr char kSoundFolder[] = "Sounds";

// Calls fn with each file name (no folder); nothing when the folder is missing.
void ForEachSoundFile(void (*fn)(const char* name));
