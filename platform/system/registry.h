// Binary values kept as files, standing in for the registry values the game stores.
// A value "name" is the file <config>/rumo-and-glorbs/name (the program keeps one key),
// where <config> is $XDG_CONFIG_HOME, else $HOME/.config. Writes go to a temporary file
// that is then renamed over the old one, so a failed write leaves the old value whole.
#pragma once

// Reads the value into buffer. size holds the expected size; it becomes 0 when the value
// is missing, unreadable or of any other size.
void ReadRegistryBinary(const char* subkey, const char* valueName, void* buffer, int* size);
// Creates the key's folder when needed and stores the value; false when it failed.
bool WriteRegistryBinary(const char* subkey, const char* valueName, const void* data, int size);
