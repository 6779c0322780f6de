// Move scripts for the winning demos: plain lines of an action and a count of ticks,
//   right 10      hold right for 10 ticks
//   up+left 5     hold both
//   bomb          press set-bomb for one tick (a count adds idle ticks after the press)
//   wait 90       90 ticks of no input
// Blank lines and lines starting with '#' are skipped. Held actions: left, right, up, down
// (joined with '+'), kick, wait; pressed actions: use, bomb, next, dance, fast1, fast2,
// fast3. The script becomes the input words of a recording, one per tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// The words of a script; false with "line N: ..." in *error for a line it cannot read.
bool CompileScript(const std::string& text, std::vector<uint16_t>* words, std::string* error);

}  // namespace demo
