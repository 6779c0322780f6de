// Arbitrary maps with lasers: the first byte gives the width W (1..128), the rest are the
// map's bytes under a fixed header. The level is loaded on the null device with empty model
// templates and stand-in monsters, every laser is switched on and fully powered, and 60 ticks
// of the active list run, with the bolts built and drawn after each. The trace must stay
// inside the grid and its lists, and it must end (a hang fails the run).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/math/random.h"
#include "tests/level/level_fixture.h"
#include "world/creatures/directions.h"
#include "world/effects/lightning.h"
#include "world/level/level_text.h"
#include "world/objects/laser.h"
#include "world/objects/water.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 20000) return 0;
    static bool ready = [] {
        if (!level_test::UseNullDevice()) return false;
        InitDirectionTables();
        level_test::AddEmptyTemplates();
        level_test::InstallFakePools();
        return true;
    }();
    if (!ready) return 0;

    const std::size_t w = 1 + data[0] % 128;
    std::string text = "sun=(0.4,0.3,-1)\r\nmap=\r\n";
    for (std::size_t i = 1; i < size; i += w) {
        std::string line(reinterpret_cast<const char*>(data + i), std::min(w, size - i));
        line.resize(w, '.');
        for (char& c : line)
            if (c == '\r' || c == '\n' || c == 0) c = '.';
        text += line + "\r\n";
    }
    if (!CheckLevelText(text.c_str(), int(text.size() + 1), false)) return 0;
    // As the menu's level, through the game's own makers (not the loader tests' recording ones).
    level_test::PutInCatalogue(text + std::string(1, '\0'), 0, 0, "menulevel.txt");
    levelCatalogue[0].levelText[0] = nullptr;
    LoadLevel(-1, 0);

    for (int i = 0; i < levelObjectCount; ++i)
        if (LaserObject* laser = dynamic_cast<LaserObject*>(levelObjects[i])) {
            laser->Activate();
            laser->powerTime = kLaserPowerUpMs;
        }
    for (int t = 0; t < 60; ++t) {
        UpdateActiveObjects();
        if (beamRequestCount < 0 || beamRequestCount > kMaxBeamRequests) std::abort();
        for (int i = 0; i < levelObjectCount; ++i) {
            const LaserObject* laser = dynamic_cast<const LaserObject*>(levelObjects[i]);
            if (laser == nullptr) continue;
            if (laser->beamCellCount < 0 || laser->beamCellCount > kMaxBeamCells || (laser->beamCellCount & 1)) std::abort();
            for (int c = 0; c < laser->beamCellCount; ++c) {
                const long at = laser->beamCells[c] - &levelGrid[0][0];
                if (at < 0 || at >= long(kLevelGridSize) * kLevelGridSize) std::abort();
                if (at / kLevelGridSize >= levelSize || at % kLevelGridSize >= levelSize) std::abort();
            }
        }
        BuildBeamBolts();
        DrawLightningBolts();
    }
    ClearLevel();
    return 0;
}
