// Fixture levels for the gameplay suites, the benchmarks and the fuzz target, as level texts
// (CR LF lines, a map, the sun of the shadow tests), and the start of one through the game
// flow's own request service as the player's level 0 of pack 0.
#pragma once

#include <string>

namespace gameplay_test {

// 40 x 40: brick walls (a run on line 25, cells 4..15, in the camera's view), a fence, a box,
// the exit at cells 18..21 x 19..22, one vilka, a bush, the hero's start at corner (9, 21) on
// the exit's middle line, so walking right reaches the exit's centre corner (20, 21).
std::string FixtureLevel40();
// size x size with nothing but the hero's start near the middle.
std::string EmptyLevel(int size);
// 128 x 128 filled with plants, stones and wall runs wherever the camera may look.
std::string FullLevel128();

// Installs text as pack 0, level 0 of the catalogue (id "fixture"), asks for a restart and
// serves it, which makes the gameplay mode current with the level's title up. False when the
// file cache refuses the text.
bool StartLevel(const std::string& text);
// Dismisses the title, as a key would (the tick resumes).
void DismissTitle();
// Strikes every living monster dead, as a blast would (tick code: call between ticks), and
// runs the ticks their deaths take, so the exit opens.
void KillMonsters();

}  // namespace gameplay_test
