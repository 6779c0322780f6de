// One menu frame, UpdateMenu then DrawMenu, on the null device with the shipped menu
// texts: the plain six-item list of the options page is the baseline; the keyboard
// page (thirteen rows and their key names), the new-game page with sixteen packs in the
// middle of its preview cross-fade, and the credits scroller are read as ratios to it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "platform/d3d8/d3d8.h"
#include "tests/menu/menu_files.h"
#include "world/level/catalogue.h"

namespace {

struct Menu {
    Menu() {
        InitMathTables();
        SelectD3D8Backend(D3D8Backend::Null);
        ResetNullD3D8Settings();
        InitDirect3D();
        fontCellsPerRow = 16;
        for (int c = 0; c < 256; ++c) {
            glyphAdvance[c] = 0.5f;
            glyphCell[c] = static_cast<uint8_t>(c);
        }
        DefineUiCells();
        SetDefaultSettings();
        packCount = kMaxPacks;
        for (int p = 0; p < kMaxPacks; ++p) {
            levelCatalogue[p].levelCount = kMaxLevelsPerPack;
            for (int l = 0; l < kMaxLevelsPerPack; ++l) std::snprintf(levelCatalogue[p].name[l], 64, "LEVEL %i", l + 1);
        }
        AddShippedMenuFiles(RG_BENCH_SOURCE_DIR);
        InitMenus();
    }
};

void Show(const char* name) {
    static Menu menu;
    ShowStanding(name);
}

void Frames(benchmark::State& state, const char* page, void (*before)()) {
    Show(page);
    for (auto _ : state) {
        if (before) before();
        UpdateMenu();
        DrawMenu();
    }
    state.counters["controls"] = menuControlCount;
    state.counters["items"] = menuItemRectCount;
}

void BM_SixItemList(benchmark::State& state) { Frames(state, "options", nullptr); }
void BM_KeyboardPage(benchmark::State& state) { Frames(state, "keyboard", nullptr); }
void BM_NewGameSixteenPacksMidFade(benchmark::State& state) {
    Frames(state, "new game", [] {
        selectedPack = 15;
        selectedLevel = 3;
        previewPack = 2;
        previewLevel = 7;
        previewFade = 100;
    });
}
void BM_CreditsPage(benchmark::State& state) {
    Frames(state, "credits", [] { creditsClock = 20000; });
}

BENCHMARK(BM_SixItemList);
BENCHMARK(BM_KeyboardPage);
BENCHMARK(BM_NewGameSixteenPacksMidFade);
BENCHMARK(BM_CreditsPage);

}  // namespace

BENCHMARK_MAIN();
