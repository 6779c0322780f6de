// The fatal loading error of the asset readers: a file that is missing, malformed or
// does not fit its cache stops the program the way a missing required file does.
#pragma once

// Shows "Can't load <name>...\nProgram will now stop." with the caption "Loading Error"
// and ends the process with exit code 1.
[[noreturn]] void FailAssetLoad(const char* name);
