// The bytes embedded in the executable, as the generated resource table sees them.
#pragma once

extern const unsigned char* programIconData;  // resource 105, "ICON": a 32 x 32 BMP
extern const int programIconSize;
