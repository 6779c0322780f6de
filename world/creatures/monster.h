// The four monster kinds. Every kind follows one skeleton: a per-tick Think that lifts its
// grid mark, moves by the velocity its state set last tick, runs its state and marks
// again; walking with a look-ahead that snaps it onto corners; pause, look-around and
// shock. Each kind supplies its own constants, blocked test, reactions, attack and choice
// of direction.
//
// Threads: Think and everything it calls are tick code (timer thread, simulation lock) and
// decide on `facing`, never on heading, drawPosition or a fade. Update is frame code: the
// eyes, the head turn, the dlinnyi's bolt and the attackers' body turn (draw fields only).
// Monster decisions draw from the byte stream; the bugai's grunt and the sprays from the
// game stream.
#pragma once

#include <cstdint>

#include "core/math/random.h"
#include "world/creatures/creature.h"
#include "world/creatures/directions.h"

struct Animation;

class Monster : public Creature {
public:
    // One tick of the skeleton.
    void Think() override;
    // Frame: nothing while inactive; the kind's bone work, then Creature::Update.
    void Update() override;

    virtual void SetState(int s);
    // 0 the hero not found, 1 found (turned toward him or his way), 2 an attack started.
    virtual int LookForHero() = 0;
    // False when there is no way out (the monster has been stopped).
    virtual bool ChooseDirection() = 0;
    virtual void MaybePause() = 0;

    int32_t pauseChance = 4;

protected:
    // The kind's constants.
    float walkSpeed = 0.8f;
    float activityRadius = 150.0f;

    // The state operations; the skeleton's unless a kind replaces them.
    virtual void Walk();
    virtual void Pause();
    virtual void Attack() = 0;
    virtual void Perekrest();
    virtual void Shock();
    // Between the health test and the state operation (the sniper's instant shock).
    virtual void BeforeState() {}
    // Right after the mark is lifted (the sniper's corridor clock).
    virtual void AfterUnmark() {}
    // The blocked test of the corner ahead: not open for monsters, or the hero's block.
    virtual bool BlockedAhead(int x, int y) const;
    // The reaction once the snap toward corner (bx, by) is set.
    virtual void OnBlocked(int bx, int by);
    // The decision at corner N (reached this tick), C the corner before it.
    virtual void OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy);
    virtual void BoneWork() {}

    // Loads the five animations in the kind's order: walk, attack, pause, look-around, shock.
    void LoadAnimations(const char* walk, const char* attack, const char* pause, const char* perekrest,
                        const char* shock);
    static int Length(const Animation* a);
    // The tick on which stateTimer passes num/den of `length` (compared exactly in whole
    // numbers): num/den x length <= stateTimer < num/den x length + tickMs.
    bool TimerPasses(int num, int den, int length) const;
    // A standing state's look: true when the hero was found (walking on unless an attack
    // began); otherwise a pending hit becomes a shock and the caller counts its timer down.
    bool LookThenShock();
    // The end of an attack, by the next look: found, walk; lost, walk off a new way; a new
    // attack, counted, and after maxInRow in a row the monster turns its back and walks off
    // (with stopHunting, giving up the pursuit).
    void EndAttack(int32_t& attackCount, int maxInRow, bool stopHunting);
    // The vilka's crossing rule: both sides of the facing newly open at N.
    bool CrossingBegins(int nx, int ny, int cx, int cy) const;
    // The hunters' (dlinnyi's and bugai's) OnBlocked and OnCorner: a hit shocks (snapping to
    // the corner), a hunt looks for the hero again, else as the skeleton's (walking on, a new
    // direction and perhaps a pause when blocked; the crossing rule at a corner).
    void HunterOnBlocked();
    void HunterOnCorner(const Vector3& snap, int nx, int ny, int cx, int cy);
    // The candidates of a direction choice (straight ones or all eight, open by `open`),
    // drawn at most maxDraws times with the early stop at a turn of 45 or 90 degrees.
    template <typename Open>
    int DrawDirection(bool straightOnly, int maxDraws, Open open);
    // A bite or kick lands: the hero within 14.15 and within about 29 degrees of the facing.
    bool HeroInReachAhead() const;
    // The pursuers' look once sight is judged: while hunting, the path search turns the
    // monster onto its way (a failed search ends the pursuit); seen with a clear line within
    // `reach`, an attack starts (2); else 1 while hunting, 0 otherwise.
    int PursueHero(bool seenWithLine, float reach);
    // The pursuers' attack, each tick: re-aimed at the hero without turning the body; false,
    // with the monster stopped or walking off, once the level is lost, the hero invisible, or
    // the line broken or the hero beyond `limit`.
    bool KeepAttacking(float limit);
    // The pursuers' stop: a pause or, one time in two, a look around (one byte-stream draw).
    void PauseOrLookAround() { SetState(ByteRandom(2) != 0 ? CreaturePause : CreaturePerekrest); }
    // The pursuers' choice of direction: any of the eight open by `open`, three draws at the
    // most; with no way out, PauseOrLookAround and false.
    template <typename Open>
    bool ChooseAnyDirection(Open open) {
        const int c = DrawDirection(false, 3, open);
        if (c < 0) {
            PauseOrLookAround();
            return false;
        }
        FaceDirection(c);
        return true;
    }
    // The eyes wandering toward targets drawn from the frame's game stream.
    void WanderEyes(float spreadY, float spreadZ);
    // The mark corner: the position judged against the negated facing.
    void MarkCorner(int* x, int* y) const;
};

class MonsterVilka : public Monster {
public:
    MonsterVilka();
    bool Load(const char* path) override;
    void SetState(int s) override { Monster::SetState(s); }
    int LookForHero() override;
    bool ChooseDirection() override;
    void MaybePause() override;

    int32_t attackCount = 0;

protected:
    void Attack() override;
    void BoneWork() override;
};

class MonsterSniper : public Monster {
public:
    MonsterSniper();
    bool Load(const char* path) override;
    void SetState(int s) override;
    int LookForHero() override;
    bool ChooseDirection() override;
    void MaybePause() override;
    // What the straight line of 25 corners along d shows: 0 the hero, 1 a monster, 2
    // nothing, 3 a wall beyond 4 corners, 4 a wall within 4.
    int ScanLine(int d) const;
    // The hero in front of d: turned along the axis that lines the sniper up with him.
    bool TakeAim(int d);
    // One bullet along the facing from the muzzle.
    void Shoot();

    int32_t perekrestChance = 3;
    int32_t turnChance = 12;
    int32_t shotsInRow = 0;
    float shotPeriod = 6000.0f;
    float shotTimer = 0.0f;

protected:
    void Pause() override;
    void Attack() override;
    void Perekrest() override;
    void Shock() override;
    void BeforeState() override;
    void AfterUnmark() override;
    void OnBlocked(int bx, int by) override;
    void OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) override;
    void BoneWork() override;
};

class MonsterDlinnyi : public Monster {
public:
    static constexpr uint16_t kWalkMask = 0x2672;

    MonsterDlinnyi();
    bool Load(const char* path) override;
    void SetState(int s) override;
    int LookForHero() override;
    bool ChooseDirection() override;
    void MaybePause() override;

    float reach = 25.0f;
    float zapSoundTimer = 0.0f;

protected:
    void Attack() override;
    bool BlockedAhead(int x, int y) const override;
    void OnBlocked(int bx, int by) override;
    void OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) override;
    void BoneWork() override;
};

class MonsterBugai : public Monster {
public:
    MonsterBugai();
    bool Load(const char* path) override;
    int LookForHero() override;
    bool ChooseDirection() override;
    void MaybePause() override;

    int32_t attackCount = 0;
    float reach = 14.5f;

protected:
    void Pause() override;
    void Attack() override;
    void OnBlocked(int bx, int by) override;
    void OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) override;
    void BoneWork() override;
};

template <typename Open>
int Monster::DrawDirection(bool straightOnly, int maxDraws, Open open) {
    int candidates[kDirectionCount];
    int count = 0;
    for (int d = 0; d < kDirectionCount; d += straightOnly ? 2 : 1)
        if (open(cellX + directionSteps[d][0], cellY + directionSteps[d][1])) candidates[count++] = d;
    if (count == 0) return -1;
    int c = candidates[0];
    for (int k = 0; k < maxDraws; ++k) {
        c = candidates[ByteRandom(count)];
        const int turn = (c - facing) & 7;
        if (turn == 1 || turn == 2 || turn == 6 || turn == 7) break;
    }
    return c;
}

// The path search's candidate first steps from corner (cellX, cellY) toward the target, in
// the order the wave appends them (the neighbour's window x, then y); their count, 0 when
// the search is refused or finds no way. The wave fills pathGrid as it goes; the queue
// search gives the same answers from a breadth-first queue and leaves pathGrid alone;
// FindPathStep uses it.
int PathWaveCandidates(int cellX, int cellY, int targetX, int targetY, int* candidates);
int PathQueueCandidates(int cellX, int cellY, int targetX, int targetY, int* candidates);

// The pools of 32 per kind that SpawnMonster takes its monsters from.
inline constexpr int kMonsterPoolSlots = 32;
extern MonsterVilka vilkaPool[kMonsterPoolSlots];
extern MonsterSniper sniperPool[kMonsterPoolSlots];
extern MonsterDlinnyi dlinnyiPool[kMonsterPoolSlots];
extern MonsterBugai bugaiPool[kMonsterPoolSlots];
// Slot i of each pool, for the loader's monster seam.
Creature* VilkaPoolSlot(int i);
Creature* SniperPoolSlot(int i);
Creature* DlinnyiPoolSlot(int i);
Creature* BugaiPoolSlot(int i);
