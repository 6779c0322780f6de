/*
 * Formats the loading error, cut at 511 characters, and hands it to FatalMessage.
 */
#include "core/assets/load_failure.h"

#include <cstdio>

#include "platform/system/files.h"

void FailAssetLoad(const char* name) {
    char text[512];
    std::snprintf(text, sizeof text, "Can't load %s...\nProgram will now stop.", name != nullptr ? name : "");
    FatalMessage("Loading Error", text);
}
