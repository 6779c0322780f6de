// Helpers shared by the hero's source files (tick side unless said otherwise).
#pragma once

#include <cstdint>

#include "core/math/math.h"

struct Animation;
class Hero;
class LevelObject;

namespace hero_detail {

// The length of an animation in ms, 0 for none.
int AnimationMs(const Animation* a);
// The flags of cell (x, y); a cell outside the level reads as blocking walk.
uint16_t CellFlagsAt(int x, int y);

// The step sound of walking and pushing: plays when the timer is at 0, which wraps at
// periodMs / speedFactor; draws the next sound from the game stream.
void StepSound(Hero& h, float periodMs);
// The two cells ahead of the block of corner (cx, cy) along the hero's facing: A at
// cx + k x step (k 2 on an axis where the facing is negative, else 1), B beside it.
void CellsAhead(const Hero& h, int cx, int cy, int* a, int* b);

// Level objects as the hero's moves see them.
// The listed object of a cell's index, or null when the index lies outside the list.
LevelObject* ObjectAt(int index);
// Marks every object on the block of corner (x, y) knocked.
void KnockObjectsOnCorner(int x, int y);
// Cell (x, y) carries a sign ('1' to '9').
bool CellHasSign(int x, int y);
// The exit whose centre corner is (x, y), when every monster is dead: activates it, true.
bool EnterExitAt(int x, int y);

}  // namespace hero_detail
