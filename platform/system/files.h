// File access for the game's data: names are relative to the current folder, either
// separator is accepted, and a name not found as written is looked up without regard to
// case, folder by folder. Folder listings are sorted by name, so every order is the same
// on every machine.
#pragma once

// The whole file in a new malloc'd buffer with one zero byte after its end; null when it
// cannot be opened or read. size becomes its length.
unsigned char* ReadWholeFile(const char* name, int* size);
// Reads at most capacity bytes of the file into buffer; -1 when it cannot be opened.
int ReadFilePart(const char* name, void* buffer, int capacity);
// Replaces the file through a temporary file in the same folder and a rename; false on
// any failure (the old file then stays whole).
bool WriteWholeFile(const char* name, const void* data, int size);

// Calls fn for every regular file of the current folder whose name ends in the extension
// (".rec"; compared without regard to case), in name order.
void ForEachFileWithExtension(const char* extension, void (*fn)(const char* name, void* user), void* user);

// The current folder (false when it does not fit), and changing it by a game path.
bool GetWorkingFolder(char* out, int capacity);
bool EnterFolder(const char* name);

// Shows a fatal message (an error box, or standard error under test or without a
// display) and ends the process with exit code 1.
[[noreturn]] void FatalMessage(const char* caption, const char* text);
