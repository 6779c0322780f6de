// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "core/app/menu_calls.h"


// The bombs and blasts (their headers have landed, their definitions follow).
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/gameplay/stand_ins.h"

__attribute__((weak)) float explosionShake = 0.0f;
__attribute__((weak)) unsigned char explosionLightOn = 0;
__attribute__((weak)) void TickBombs() {}
__attribute__((weak)) void AnimateBombs() {}
__attribute__((weak)) void RenderBombs() {}
__attribute__((weak)) void DrawBombIcon(int, float, float, float, bool) {}
__attribute__((weak)) void UpdateExplosions() {}
__attribute__((weak)) void DrawExplosions() {}

// The sniper bullets (not built yet).
__attribute__((weak)) void UpdateProjectiles() {}
__attribute__((weak)) void DrawProjectiles() {}
