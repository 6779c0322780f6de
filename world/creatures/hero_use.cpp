// What the hero's tick does besides moving: the use key, kicks, pickups, weapons, damage
// and the fall of the body.
#include <cstring>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/hero_internal.h"
#include "world/effects/bombs.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/objects/level_object.h"

using namespace hero_detail;

// Handles the hero's dealings with what is around him during a tick. CheckUse looks at the block
// one step ahead, rebuilds hudPrompts and either serves a sign, lamp or gate or passes on to
// CheckKick, which only leaves a request for the movement states; KickBlow later deals the blow.
// Pickups, bombs and damage change the hero's counters and timers directly, while the state
// handlers act on the results, such as health at 0.
uint8_t hudPrompts[kHudPromptCount];
// Counts from 0, so sign '1' is 0. It keeps the last sign after the hero turns away; the prompt
// tells whether he still faces one.
int32_t currentSign = -1;

namespace {

constexpr const char* kHurtSounds[4] = {"herodamage1.ogg", "herodamage2.ogg", "herodamage3.ogg", "herodamage4.ogg"};
constexpr int kPickupParticle = 11;

// The cells of the block of corner (x, y) in the order the use key and the kick read them.
void CornerCellsInUseOrder(int x, int y, int cells[4][2]) {
    // The first matching cell wins in both callers, so this order decides which of two neighbours
    // is used or kicked.
    const int order[4][2] = {{x, y}, {x - 1, y}, {x, y - 1}, {x - 1, y - 1}};
    std::memcpy(cells, order, sizeof order);
}

// The other stocked bomb kind after `kind`, looking one and then two kinds on; unchanged
// when neither is stocked.
int NextStockedKind(const Hero& h, int kind) {
    // From kind 2 this tries 0, then 1.
    if (h.bombs[(kind + 1) % 3] > 0) return (kind + 1) % 3;
    if (h.bombs[(kind + 2) % 3] > 0) return (kind + 2) % 3;
    return kind;
}

void AddBombPack(Hero& h, int kind) {
    h.bombs[kind] += 4;
    // Tested after the pack is added: only a selected kind with no stock gives way, so a pickup
    // never takes the choice away from bombs still held.
    if (h.bombs[h.bombKind] == 0) h.bombKind = kind;
}

void Heal(Hero& h, float amount) {
    h.health += amount;
    if (h.health > h.maxHealth) h.health = h.maxHealth;
}

}  // namespace

void Hero::CheckUse() {
    const int f = facing & 7;
    const int ax = cellX + directionSteps[f][0], ay = cellY + directionSteps[f][1];
    // Read before the prompts are cleared, so the sign sound plays on arrival and not on each tick
    // spent in front of it.
    const bool wasOnSign = hudPrompts[kHudPromptSign] != 0;
    std::memset(hudPrompts, 0, sizeof hudPrompts);

    int cells[4][2];
    CornerCellsInUseOrder(ax, ay, cells);
    LevelObject* o = nullptr;
    for (const auto& c : cells)
        if (CellInLevel(c[0], c[1]) && (levelGrid[c[0]][c[1]].flags & CellUsable)) {
            o = ObjectAt(levelGrid[c[0]][c[1]].objectIndex);
            break;
        }
    if (o == nullptr) {
        // Nothing usable ahead leaves the block free for a kick. Signs, lamps, gates and activated
        // objects return without one.
        CheckKick();
        return;
    }
    const bool use = (inputWord & InputUse) != 0;
    if (o->kind >= '1' && o->kind <= '9') {
        if (!wasOnSign) PlaySound("podskazka.ogg");
        hudPrompts[kHudPromptSign] = 1;
        currentSign = o->kind - '1';
        // A hero who starts the level facing a sign gets its message without a key press.
        if (levelTime == 0.0f || use) gameplayState.pendingKey = kPendingSignKey;
        return;
    }
    if (o->activated) return;
    if (o->kind == 'L') {
        if (batteries > 0) {
            hudPrompts[kHudPromptBattery] = 1;
            // A battery is not spent while pushing, though the prompt still shows.
            if (use && state != HeroPush) {
                batteries -= 1;
                o->Activate();
            }
        }
        return;
    }
    if (o->kind == 'z') {
        // The gate opens from one side only, set by its angle: at 180 the hero must stand at a
        // larger y than the gate. Any other angle than these four leaves it shut.
        const bool rightSide = (o->angle == 180.0f && position.y > o->position.y) ||
                               (o->angle == 0.0f && position.y < o->position.y) ||
                               (o->angle == 90.0f && position.x > o->position.x) ||
                               (o->angle == 270.0f && position.x < o->position.x);
        if (keys > 0 && rightSide) {
            hudPrompts[kHudPromptKey] = 1;
            if (use && state != HeroPush) {
                keys -= 1;
                o->Activate();
            }
        }
        return;
    }
    CheckKick();
}

void Hero::CheckKick() {
    const int f = facing & 7;
    const int ax = cellX + directionSteps[f][0], ay = cellY + directionSteps[f][1];
    // A kick needs all of the corner ahead free of walls; the request waits until UpdateStand or
    // UpdateWalk takes it.
    if ((inputWord & InputKick) && IsCornerClear(ax, ay, CellBlocksWalk)) kickRequested = 1;
}

void Hero::KickBlow() {
    // The target is looked up when the blow lands, not when the key is pressed, so a monster that
    // has moved off by then is missed.
    kickTarget = nullptr;
    const int f = facing & 7;
    int cells[4][2];
    CornerCellsInUseOrder(cellX + directionSteps[f][0], cellY + directionSteps[f][1], cells);
    for (const auto& c : cells) {
        if (!CellInLevel(c[0], c[1])) continue;
        const LevelCell& cell = levelGrid[c[0]][c[1]];
        if (!(cell.flags & CellHasMonster)) continue;
        kickTarget = cell.creatureIndex < kMaxMonsters ? monsters[cell.creatureIndex] : nullptr;
        // The first cell marked with a monster decides, even when its index yields no target.
        break;
    }
    // Sharing a cell of the block is not enough; the two centres must also be nearer than
    // kKickRange.
    if (kickTarget != nullptr && (kickTarget->position - position).Length() < kKickRange) kickTarget->Hit(10.0f);
}

void Hero::PickUpCell(int x, int y) {
    if (!CellInLevel(x, y)) return;
    LevelCell& cell = levelGrid[x][y];
    if (!(cell.flags & CellHasPickup)) return;
    // Fetched before the flags go, since the particles need the object's position.
    LevelObject* o = ObjectAt(cell.objectIndex);
    // The whole word goes: the pickup is no longer drawn and cannot be taken twice.
    cell.flags = 0;
    if (o == nullptr) return;
    int particles = 20;
    const char* sound = nullptr;
    // The mask keeps the low byte, so a kind held as a negative char such as -31 still matches
    // 0xE1.
    switch (o->kind & 0xFF) {
        case 'k': keys += 1; sound = "key1.ogg"; break;
        case 0xE1: batteries += 1; sound = "batareyka.ogg"; break;
        case 0xF1: AddBombPack(*this, BombTimed); sound = "bomb.ogg"; break;
        case 0xF0: AddBombPack(*this, BombRadio); sound = "bomb.ogg"; break;
        case 0xEF: AddBombPack(*this, BombGrenade); sound = "bomb.ogg"; break;
        case 0xF7:
            // Time adds up but speed does not: two clocks give 20000 ms, still at 1.5.
            clockTimer += 10000.0f;
            speedFactor = 1.5f;
            sound = "clock.ogg";
            break;
        case 0xED:
            // A second pickup while invisible only lengthens the time; restarting the fade would
            // make him visible again for a moment.
            if (!invisible) {
                invisible = 1;
                invisibleFade = 0.0f;
            }
            invisibleTimer += 10000.0f;
            sound = "invisible.ogg";
            break;
        case 0xFD: Heal(*this, 20.0f); particles = 10; sound = "apple1.ogg"; break;
        case 0xFE: Heal(*this, 40.0f); particles = 15; sound = "apple1.ogg"; break;
        case 0xFF: Heal(*this, 80.0f); sound = "apple1.ogg"; break;
        case 0xE0:
            if (health < maxHealth) health = maxHealth;
            sound = "ananas.ogg";
            break;
        default: return;  // consumed without effect
    }
    for (int i = 0; i < particles; ++i) SpawnParticle(o->position, kPickupParticle);
    PlaySound(sound);
}

void Hero::UpdateWeapons() {
    if (state == HeroExit || levelLost || signMessageOpen || dancing) return;
    if (inputWord & InputNextWeapon) bombKind = NextStockedKind(*this, bombKind);
    // Moves off an empty kind by itself. With nothing in stock the kind stays, and the stock tests
    // below stop any placing.
    if (bombs[bombKind] == 0) bombKind = NextStockedKind(*this, bombKind);
    int x, y;
    WorldToCell(&x, &y, position, -directionVectors[facing & 7]);
    const Vector3 still;
    const Vector3 thrown = directionVectors[facing & 7];
    // The tests are independent, so one tick can place the selected bomb and the fast ones. Only
    // grenades get a direction.
    if ((inputWord & InputSetBomb) && bombs[bombKind] > 0)
        PlaceBomb(x, y, bombKind == BombGrenade ? thrown : still, bombKind);
    if ((inputWord & InputFastBomb1) && bombs[BombTimed] > 0) PlaceBomb(x, y, still, BombTimed);
    if ((inputWord & InputFastBomb2) && bombs[BombRadio] > 0) PlaceBomb(x, y, still, BombRadio);
    if ((inputWord & InputFastBomb3) && bombs[BombGrenade] > 0) PlaceBomb(x, y, thrown, BombGrenade);
}

void Hero::Hit(float amount) {
    // A body takes no more damage, so death cannot be set off again from here.
    if (state == HeroDeath) return;
    hurtThisTick = 1;
    headShakeStart = 1;
    health -= amount;
    // Stops at 0 without changing state; the handlers for standing, walking and pushing turn to
    // HeroDeath where their movement allows it.
    if (health < 0.0f) health = 0.0f;
    // One particle per 4 points begun: damage 10 gives 3.
    for (int i = 0; float(i) < amount / 4.0f; ++i) {
        const float z = 4.0f + RandomSigned(2.0f);
        SpawnParticle(position + Vector3(0.0f, 0.0f, z), 3);
    }
    // Limits the cry to one per 400 ms; the damage above counts regardless. The index moves on by
    // 1 to 3 of 4, so no sound repeats at once.
    if (hitSoundTimer <= 0.0f) {
        PlaySound(kHurtSounds[hurtSoundIndex & 3]);
        hurtSoundIndex = (hurtSoundIndex + RandomInt(3) + 1) % 4;
        hitSoundTimer = 400.0f;
    }
}

void Hero::ChooseDeathFacing(int k) {
    bool open[kDirectionCount];
    bool any = false;
    for (int f = 0; f < kDirectionCount; ++f) {
        open[f] = IsCornerClear(cellX + directionSteps[f][0], cellY + directionSteps[f][1], CellBlocksWalk);
        any = any || open[f];
    }
    if (!any) return;
    // For k other than 0 the search starts two directions back from the facing.
    const int base = k == 0 ? facing & 7 : (facing + 6) & 7;
    int result = base;
    // Searches outwards from base on both sides; offsets 0 to 4 cover all eight directions, so an
    // open one is found.
    for (int i = 0; i <= 4; ++i) {
        // Counter-clockwise wins a tie.
        if (open[(base + i) & 7]) {
            result = (base + i) & 7;
            break;
        }
        if (open[(base + 8 - i) & 7]) {
            result = (base + 8 - i) & 7;
            break;
        }
    }
    // For k 1 the facing is turned so that the open corner lies two directions on from it. With
    // facing 0 and direction 6 open, the result is 4.
    if (k == 1) result = (result + 6) & 7;
    FaceDirection(result);
}
