// The menu camera and the shown character's wandering eyes. Both are render-side: they
// follow the frame time and their draws come from the game stream while the tick is
// suspended, so nothing here reaches a replay.
#include <algorithm>
#include <cmath>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "flow/states/menu_state.h"

namespace {

// The flight of the main page loops every 22 seconds through six phases.
int FlightPhase(float t, int previous) {
    if (t > 0.0f && t < 5000.0f) return 0;
    if (t < 10000.0f) return 1;
    if (t < 15000.0f) return 2;
    if (t < 18000.0f) return 3;
    if (t < 20000.0f) return 4;
    if (t < 22000.0f) return 5;
    return previous;
}

// The view moved along its own axes as they stand now.
void Slide(Matrix& v, float up, float look, float right = 0.0f) {
    v.Translate(v.GetUpAxis() * up + v.GetLookAxis() * look + v.GetRightAxis() * right);
}

void MainPageFlight(Matrix& v, int particleCount) {
    float t = menuCameraClock;
    menuCameraPhase = FlightPhase(t, menuCameraPhase);
    if (t >= 22000.0f) {
        menuCameraClock = 0.0f;
        t = 0.0f;
    }
    if (menuCameraPhase == 3 || menuCameraPhase == 4)
        for (int i = 0; i < particleCount; ++i) SpawnParticle(Vector3(0.0f, 0.0f, 32.0f), 17);
    switch (menuCameraPhase) {
    case 0:
        v.RotateX(-130.0f);
        v.RotateZ(10.0f * CosF(t / 2000.0f));
        Slide(v, 4.5f, 60.0f);
        break;
    case 1:
        v.RotateX(-136.0f);
        v.RotateZ(-30.0f);
        Slide(v, 5.0f, 60.0f * (1.0f + 0.2f * SinF(t / 2500.0f)));
        break;
    case 2:
        v.RotateX(-130.0f);
        v.RotateY(-10.0f * SinF(t / 20000.0f));
        Slide(v, 3.0f, 60.0f * 0.8f, 10.0f * CosF(t / 2500.0f));
        break;
    case 3:
        v.RotateX(-130.0f);
        Slide(v, 3.0f, 60.0f * 0.8f * (1.0f + 0.1f * SinF(t / 1300.0f)), 5.0f);
        break;
    case 4:
        v.RotateX(-127.0f);
        v.RotateZ(-40.0f);
        Slide(v, 0.0f, 60.0f * 0.6f);
        break;
    default:
        v.RotateX(-130.0f);
        v.RotateZ(35.0f);
        Slide(v, 1.0f, 60.0f * 0.8f, 8.0f);
        break;
    }
    v.Translate(v.GetRightAxis() * -5.0f + Vector3(0.0f, 9.0f, 0.0f));
}

struct EyeRow {
    float zRange, zBase, yRange, yBase, lagRange, lagBase, timerRange, timerBase;
};

// The eye targets of the shown character's page, or null for pages without eyes to move.
const EyeRow* EyeRowOf(int page) {
    static const EyeRow hero{5, 17, 25, 0, 80, 60, 1000, 1000};
    static const EyeRow vilka{5, 17, 35, 0, 50, 50, 800, 0};
    static const EyeRow sniper{15, 10, 15, -10, 50, 50, 700, 100};
    static const EyeRow big{5, 0, 5, 0, 50, 80, 700, 100};
    switch (page) {
    case kScenePageMain:
    case kScenePageHistory: return &hero;
    case 2: return &vilka;
    case 3: return &sniper;
    case 4:
    case 5: return &big;
    default: return nullptr;
    }
}

// Eases toward the target; the step never passes it, even when a frame outlasts the lag.
float Ease(float angle, float target, float lag) {
    float k = lag > 0.0f ? frameTimeMs / lag : 1.0f;
    return angle + (target - angle) * std::min(k, 1.0f);
}

}  // namespace

void MenuState::UpdateCamera() {
    menuParticleMs += int(frameDeltaMs);
    int particleCount = menuParticleMs / 8;
    menuParticleMs %= 8;
    menuCameraClock += frameTimeMs;

    Matrix& v = viewMatrix;
    v.SetIdentity();
    int page = menuScenePage;
    if (page == kScenePageCredits) {
        v.RotateX(-135.0f);
        Slide(v, 4.5f, 40.0f);
        v.Translate(31.0f, 42.0f, 0.0f);
    } else if (page >= kScenePageFirstMonster && page <= kScenePageLastMonster) {
        v.RotateX(-125.0f);
        Slide(v, 6.5f, 60.0f);
        v.Translate(-31.0f, -35.0f, 0.0f);
    } else if (page >= kScenePageFirstBonus && page <= kScenePageLastBonus) {
        v.RotateX(-125.0f);
        Slide(v, 6.5f, 54.0f);
        v.Translate(-31.0f, -35.0f, 0.0f);
    } else if (page == kScenePageHistory) {
        v.RotateX(-135.0f);
        Slide(v, 6.5f, 55.0f);
        v.Translate(Vector3() - historySpot + Vector3(15.0f, 19.0f, 0.0f));
    } else {
        MainPageFlight(v, particleCount);
    }
}

void MenuState::MoveEyes() {
    const int page = menuScenePage;
    if (menuEyeTimer <= 0.0f) {
        if (const EyeRow* row = EyeRowOf(page)) {
            // Drawn in this order: the stream is read target z, target y, lags, timer.
            menuEyeTargetZ = RandomSigned(row->zRange) + row->zBase;
            menuEyeTargetY = RandomSigned(row->yRange) + row->yBase;
            menuEyeLagZ = RandomFloat(row->lagRange) + row->lagBase;
            menuEyeLagY = RandomFloat(row->lagRange) + row->lagBase;
            menuEyeTimer = RandomFloat(row->timerRange) + row->timerBase;
        }
    }
    menuEyeAngleZ = Ease(menuEyeAngleZ, menuEyeTargetZ, menuEyeLagZ);
    menuEyeAngleY = Ease(menuEyeAngleY, menuEyeTargetY, menuEyeLagY);
    menuEyeTimer -= frameTimeMs;

    Matrix e;
    e.SetRotationY(menuEyeAngleY);
    e.RotateZ(menuEyeAngleZ);
    if (page == kScenePageMain || page == kScenePageHistory) {
        menuHero.boneAdjust[0] = e;
        menuHero.boneAdjust[1] = e;
    } else if (page >= kScenePageFirstMonster && page <= kScenePageLastBonus) {
        Character& monster = menuMonsters[std::clamp(menuMonsterIndex, 0, kMenuMonsterCount - 1)];
        Matrix adjust = e;
        if (menuMonsterIndex != 0) {
            Matrix s;
            s.SetScale(0.6f, 0.6f, 0.6f);
            adjust = e * s;  // S x E
        }
        monster.boneAdjust[0] = adjust;
        monster.boneAdjust[1] = adjust;
    }
}
