// The menu scene's tables as data: the showcase monsters with their idle cycles, and the
// showcase bonus items with the map byte that places each pickup in a level.
#pragma once

#include "core/math/math.h"
#include "flow/states/menu_state.h"

struct MenuMonsterRow {
    const char* character;  // ".chr"
    const char* idle[kMenuMonsterAnimSlots];
    float scale;            // on all three axes
    Vector3 rootOffset;     // the kind's own, which its animations take back
};

struct MenuBonusRow {
    const char* model;  // ".cgo" template
    int kind;           // map byte (code page 1251)
};

inline const MenuMonsterRow kMenuMonsterRows[kMenuMonsterCount] = {
    {"vilka.chr", {"vilka_pause.anm", "vilka_perekrest.anm", "vilka_ataka.anm"}, 0.8f, Vector3(0, 0, -0.5f)},
    {"sniper.chr", {"sniper_pause.anm", "sniper_perekrest.anm", "sniper_perekrest.anm"}, 0.8f, Vector3(-2, 0, -1)},
    {"dlinnyi.chr", {"dlinnyi_pause.anm", "dlinnyi_perekrest.anm", "dlinnyi_perekrest.anm"}, 1.0f, Vector3()},
    {"bugai.chr", {"bugai_pause.anm", "bugai_perekrest.anm", "bugai_ataka.anm"}, 1.0f, Vector3(-1, 0, 0)},
};

inline const MenuBonusRow kMenuBonusRows[kMenuBonusCount] = {
    {"bomb2.cgo", 0xF1},       {"bomb2.cgo", 0xF0},        {"bomb2.cgo", 0xEF},
    {"key.cgo", 'k'},          {"batareyka.cgo", 0xE1},    {"bonus_life.cgo", 0xFF},
    {"bonus_ananas.cgo", 0xE0}, {"bonus_nevidimka.cgo", 0xED}, {"bonus_clock.cgo", 0xF7},
};
