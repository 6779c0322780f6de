/*
 * Runs a laser as a walk over the level grid, done in the tick, while the frame only draws the
 * laser and its battery. Once powered, a tick erases the marks of the tick before, checks the
 * blink, then follows the beam segment by segment; a segment ends either at a mirror, which starts
 * the next one, or at the beam's end. beamCells carries the marks from one tick to the next, so
 * they must be cleared before new ones are made. The frame side reads powerTime to pose the
 * battery.
 */
#include "world/objects/laser.h"

#include <cstdlib>

#include "core/app/app.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/sound/sound.h"
#include "world/creatures/creature.h"
#include "world/creatures/directions.h"
#include "world/effects/lightning.h"
#include "world/level/level_loader.h"

namespace {

constexpr float kTickSparkMs = 33.0f;

// Every (pair, direction) state of the grid: a trace longer than this has repeated a state
// and would go round for ever. Mirrors map lanes one to one, so a sound level never gets
// here (a repeat would have to pass the laser's own cells, which stop it); the guard only
// keeps a malformed grid from hanging the tick.
constexpr int kMaxTraceSteps = kLevelGridSize * kLevelGridSize * 4;

// The size is capped at the array's, so a cell that passes is a valid index into levelGrid.
bool InLevel(int x, int y) {
    const int size = levelSize < kLevelGridSize ? levelSize : kLevelGridSize;
    return x >= 0 && y >= 0 && x < size && y < size;
}

// A cell of the grid array, or an empty one outside it (the previous pair of a segment
// starting at an object on the edge).
const LevelCell& CellAt(int x, int y) {
    static const LevelCell empty = {};
    if (!CellInGrid(x, y)) return empty;
    return levelGrid[x][y];
}

LevelObject* ObjectAt(int index) {
    if (index < 0 || index >= levelObjectCount) return nullptr;
    return levelObjects[index];
}

bool Both(const LevelCell& a, const LevelCell& b, uint16_t flag) { return (a.flags & flag) && (b.flags & flag); }

// The timer loses a fixed 33 per call, not per tick, and stands still while the beam does not
// reach its spot. With base 150 it is set to 150 to 200, so five to seven silent calls follow each
// sound.
void SparkSound(float& timer, const Vector3& at, float base) {
    if (timer > 0.0f) {
        timer -= kTickSparkMs;
        return;
    }
    PlaySoundAt("objectspark.ogg", at);
    timer = RandomFloat(50.0f) + base;
}

}  // namespace

LevelObject* MakeLaserObject(const LevelPlacement& placement) {
    LaserObject* laser = new LaserObject();
    laser->blinkPeriod = placement.blinkPeriod;
    return laser;
}

void LaserObject::ClearBeamCells() {
    for (int i = 0; i < beamCellCount; ++i) beamCells[i]->flags = uint16_t(beamCells[i]->flags & ~CellLaserBeam);
    beamCellCount = 0;
}

void LaserObject::Reset() {
    beamCellCount = 0;
    batteryClock = 0.0f;
    // The cast gives null for a missing or different kind of model, and Render then leaves the
    // battery out.
    batteryModel = dynamic_cast<CgoObject*>(geomObjectLibrary.Find("batareyka.cgo"));
    powerTime = activated ? kLaserPowerUpMs : 0.0f;
    blinkClock = 0.0f;
    LevelObject::Reset();
    mirrorSparkTimer = 0.0f;
    endSparkTimer = 0.0f;
    startSparkTimer = 0.0f;
}

void LaserObject::UpdateActive() {
    const float step = float(tickMs);
    // The tick that reaches full power still returns here, so the beam starts one tick later.
    if (powerTime < kLaserPowerUpMs) {
        powerTime += step;
        if (powerTime > 500.0f && powerTime <= 500.0f + step) PlaySoundAt("laservkl.ogg", position);
        return;
    }
    // Clearing comes before the blink test, or the off phase would leave the last beam's marks on
    // the grid.
    ClearBeamCells();
    blinkClock += step;
    // With blinkPeriod 2 the beam is on for the first 600 ms and off for the next 600. Testing for
    // 0 first avoids the division.
    if (blinkPeriod > 0 && (int(blinkClock / float(blinkPeriod * 300)) & 1) != 0) return;

    int x0 = cellX, y0 = cellY;
    const int facing = Facing();
    int dx = directionSteps[facing][0], dy = directionSteps[facing][1];
    Vector3 start = position + directionVectors[facing] * 5.0f + Vector3(0.0f, 0.0f, kBeamHeight);
    SparkSound(startSparkTimer, start, 150.0f);

    int steps = 0;
    for (;;) {
        // Walk one segment to its stop.
        int k = (dx > 0 || dy > 0) ? 1 : 0;
        int ax = 0, ay = 0, bx = 0, by = 0;
        bool outside = false, monsterStop = false;
        for (;;) {
            // The walk begins just outside a 2 x 2 object whose low corner is (x0, y0). From (10,
            // 10) heading +x the first pair is (12, 10) and (12, 11); heading -x it is (9, 10) and
            // (9, 11).
            k += 1;
            ax = x0 + dx * k;
            ay = y0 + dy * k;
            bx = ax + std::abs(dy);
            by = ay + std::abs(dx);
            // A pair off the level ends the beam at the level's edge, unmarked: a fence or
            // water in the border ring lets the beam reach it.
            if (!InLevel(ax, ay) || !InLevel(bx, by) || ++steps > kMaxTraceSteps) {
                outside = true;
                break;
            }
            LevelCell& a = levelGrid[ax][ay];
            LevelCell& b = levelGrid[bx][by];
            // Past the cap the trace goes on and still hits things, but marks no more cells.
            if (beamCellCount < kMaxBeamCells) {
                beamCells[beamCellCount++] = &a;
                beamCells[beamCellCount++] = &b;
                a.flags |= CellLaserBeam;
                b.flags |= CellLaserBeam;
            }
            const LevelCell& pa = CellAt(ax - dx, ay - dy);
            const LevelCell& pb = CellAt(bx - dx, by - dy);
            // The previous pair must be occupied too, so the beam stops at a monster's second row
            // and passes one that only fills half its width.
            if (Both(a, b, CellHasMonster) && Both(pa, pb, CellHasMonster) && a.creatureIndex == b.creatureIndex) {
                monsterStop = true;
                break;
            }
            const bool surface = (a.flags | b.flags) & CellSurface;
            const bool movableA = a.flags & CellHasMovable, movableB = b.flags & CellHasMovable;
            // One surface cell is enough to stop the beam unless exactly one of the two holds a
            // movable: an object half in the way lets it by, if the other checks do too.
            if (surface && movableA == movableB) break;
            if (Both(a, b, CellSurface)) break;
            if (Both(a, b, CellBlocksShots) && a.objectIndex == b.objectIndex) break;
            if (Both(a, b, CellHasHero) && Both(pa, pb, CellHasHero)) break;
        }

        LevelObject* mirror = nullptr;
        if (!outside) {
            const LevelCell& a = levelGrid[ax][ay];
            const LevelCell& b = levelGrid[bx][by];
            if (monsterStop && a.creatureIndex < monsterCount && monsters[a.creatureIndex] != nullptr)
                monsters[a.creatureIndex]->Hit(3.0f);
            // Only a single object across both cells counts, and it must be at rest; a moving
            // mirror ends the beam instead of turning it.
            if (Both(a, b, CellHasMovable) && a.movableIndex == b.movableIndex) {
                LevelObject* o = ObjectAt(a.movableIndex);
                if (o != nullptr && !o->moving) {
                    if (o->kind == kBarrelKind || o->kind == '#')
                        o->Hit(1);
                    else if (o->kind == kMirrorKind)
                        mirror = o;
                }
            }
        }

        Color colour;
        if (blinkPeriod == 0) {
            const int g = RandomInt(80);
            const int r = RandomInt(30);
            colour = Color(r, g, 255, 150);
        } else {
            const int b = RandomInt(255);
            const int g = RandomInt(80);
            colour = Color(255, g, b, 150);
        }

        if (mirror != nullptr) {
            const Vector3 end = mirror->position + Vector3(0.0f, 0.0f, kBeamHeight);
            AddBeamRequest(start, end, colour);
            SpawnParticle(end, 12);
            SparkSound(mirrorSparkTimer, end, 130.0f);
            start = end;
            x0 = mirror->cellX;
            y0 = mirror->cellY;
            // An even mirror swaps the axes, so +x becomes +y; an odd one also flips the sign, so
            // +x becomes -y.
            const int ndx = (mirror->quarterTurns & 1) ? -dy : dy;
            const int ndy = (mirror->quarterTurns & 1) ? -dx : dx;
            dx = ndx;
            dy = ndy;
            continue;
        }

        // The end keeps the start's place across the beam; along it, the face of A where the
        // beam enters, or a brick wall's centre line.
        Vector3 end = start;
        end.z = kBeamHeight;
        bool brick = false;
        if (!outside) {
            const LevelCell& a = levelGrid[ax][ay];
            const LevelCell& b = levelGrid[bx][by];
            if (Both(a, b, CellBrickWall)) {
                if (const LevelObject* wall = ObjectAt(a.objectIndex)) {
                    if (dx != 0) end.x = wall->position.x;
                    if (dy != 0) end.y = wall->position.y;
                    brick = true;
                }
            }
        }
        if (!brick) {
            // Heading -x, the entry face is the cell's far side, hence ax + 1. Off the level this
            // lands on the edge: ax = -1 gives -levelHalfExtent.
            if (dx > 0) end.x = float(ax) * kCellSize - levelHalfExtent;
            if (dx < 0) end.x = float(ax + 1) * kCellSize - levelHalfExtent;
            if (dy > 0) end.y = float(ay) * kCellSize - levelHalfExtent;
            if (dy < 0) end.y = float(ay + 1) * kCellSize - levelHalfExtent;
        }
        SpawnParticle(end, 13);
        AddBeamRequest(start, end, colour);
        SparkSound(endSparkTimer, end, 150.0f);
        break;
    }
    activeTime += step;
}

float LaserObject::BatteryPower() const {
    if (powerTime >= kLaserPowerUpMs) return 1.0f;
    const float p = (powerTime + float(tickMs) * tickFraction.load()) / kLaserPowerUpMs;
    return p > 1.0f ? 1.0f : p;
}

void LaserObject::Render() {
    if (!shadowPassActive && activated) {
        const float p = BatteryPower();
        // The battery reaches full size at p = 0.3 and only then slides: at p = 0.65, r is 0.5 and
        // 1.5 of the 3 units remain.
        float s = p / 0.3f;
        if (s > 1.0f) s = 1.0f;
        const float r = p <= 0.3f ? 0.0f : (p - 0.3f) / 0.7f;
        batteryClock += frameTimeMs;
        if (batteryModel != nullptr && batteryModel->meshCount > 0 && batteryModel->meshes != nullptr) {
            Matrix m = world;
            m.Translate(0.0f, (1.0f - r) * 3.0f, 4.0f);
            m.RotateZ(0.2f * batteryClock);
            Matrix scale;
            scale.SetScale(s, s, 0.8f * s);
            // Scaling comes last so that it shrinks the mesh but not the offset.
            m = m * scale;
            SetWorldTransform(&m);
            BindTexture(batteryModel->textures != nullptr ? batteryModel->textures[0] : nullptr);
            DrawMesh(batteryModel->meshes[0]);
        }
    }
    LevelObject::Render();
}
