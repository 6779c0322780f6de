// A small world for the creature tests, the fuzz target and the benchmark: a level painted
// by hand on the grid (border ring, walls, boxes, pickups, signs), level objects listed as
// the loader lists them, a test monster kind, and counters of the sounds and particles a
// tick asks for. No test framework here.
#pragma once

#include <cstdint>

#include "core/math/math.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/level/level_grid.h"

class LevelObject;

namespace creature_test {

// A monster kind for the tests: it stands, or walks one unit a tick back and forth along
// its facing, turning where the corner ahead is closed; it hurts the hero beside it, takes
// a byte-stream draw at each corner, dies through Dying and the shared death effect.
class TestMonster : public Creature {
public:
    void Think() override;
    bool walker = false;
    bool hurts = true;  // hits the hero for 2 a tick while within 8 units
};

// The world point of corner (x, y).
Vector3 Corner(int x, int y);
// A fresh level of w x w cells with the border ring (blocks walk and shots, a surface).
void MakeLevel(int w);
// Sets flags on cell (x, y) (a wall by default).
void Wall(int x, int y, uint16_t flags = CellBlocksWalk | CellBlocksShots | CellSurface | CellBlocksSight);
// A listed level object of kind on cells x..x+w-1, y..y+h-1 stamped with flags; a movable
// one (flags with CellHasMovable) writes its index as movableIndex, any other as objectIndex.
LevelObject* AddObject(int kind, int x, int y, int w, int h, uint16_t flags);
// A 2 x 2 box with top-left cell (x, y).
LevelObject* AddBox(int x, int y);
// A pickup of kind on cell (x, y).
LevelObject* AddPickup(int kind, int x, int y);
// Deletes every listed object and empties the active list.
void ClearObjects();
// The next test monster, standing at corner (x, y) with facing f, marked on the grid; with
// `model` it wears the hero's model, so frames pose and draw it.
TestMonster* AddMonster(int x, int y, int f, bool walker = false, int kind = KindVilka, bool model = false);
// Deletes every test monster made and empties the monster list.
void DeleteMonsters();
// Cells other than those of the hero's blocks that carry CellHasHero.
int StrayHeroCells();

// Gives the hero every animation he plays, made in memory with lengths only (for runs
// without the built Data: no model, no rotations).
void UseFakeHeroAnimations();

// Fake samples for every sound the creatures play, each its own handle, so requests can be
// counted by name.
void InstallSoundNames();
int SoundCount(const char* name);
// Particles spawned since the ring index `since`.
int ParticlesSince(int since);

}  // namespace creature_test
