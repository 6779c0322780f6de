// Logged doubles of the world, input and menu calls the request service and the toggles
// make, so a test sees each call, its arguments and the tick's suspension at that moment.
#pragma once

#include <string>

// Every call as "Name(args)" with "[s]" when the tick was suspended at the call, joined
// by spaces.
extern std::string callLog;
void ClearCallLog();
// Puts every flag, the demo list and the doubles back to the start of a run.
void ResetRequestWorld();
