// Builds the menu from two arbitrary files and draws every page it made on the null
// backend, with the keys that move through items, controls and pages. The input is
// "menu.txt", a zero byte, then "menutext.txt"; its first byte chooses the number of
// packs. Every scan must stay inside the texts and every copy inside its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "platform/d3d8/d3d8.h"
#include "tests/menu/menu_doubles.h"
#include "world/level/catalogue.h"

namespace {

void AddFile(const char* name, const std::uint8_t* data, std::size_t size) {
    auto* copy = static_cast<unsigned char*>(std::malloc(size + 1));
    if (size) std::memcpy(copy, data, size);
    copy[size] = 0;
    fileCache.Add(name, static_cast<int>(size), copy, true);
}

bool Setup() {
    InitMathTables();
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    if (!InitDirect3D()) std::abort();
    fontCellsPerRow = 16;
    for (int c = 0; c < 256; ++c) {
        glyphAdvance[c] = 0.5f;
        glyphCell[c] = static_cast<uint8_t>(c);
    }
    DefineUiCells();
    resolutionCount = 2;
    resolutionList[0] = Resolution{640, 480};
    resolutionList[1] = Resolution{800, 600};
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = Setup();
    (void)ready;
    if (size < 1 || size > 65536) return 0;
    const int packs = data[0] % 17;
    ++data;
    --size;
    const auto* cut = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t menuSize = cut ? static_cast<std::size_t>(cut - data) : size;
    const std::uint8_t* texts = cut ? cut + 1 : data + size;
    const std::size_t textsSize = cut ? size - menuSize - 1 : 0;

    for (int p = 0; p < kMaxPacks; ++p) levelCatalogue[p] = LevelPack{};
    packCount = packs;
    for (int p = 0; p < packs; ++p) levelCatalogue[p].levelCount = 1 + p % kMaxLevelsPerPack;
    ResetMenuDoubles();
    fileCache.FreeAll();
    AddFile("menu.txt", data, menuSize);
    AddFile("menutext.txt", texts, textsSize);
    InitMenus();
    if (menuPageCount < 0 || menuPageCount > kMaxMenuPages || creditCount < 0 || creditCount > kMaxCredits) std::abort();

    static const int kKeys[] = {kMenuKeyTab, kMenuKeyDown, kMenuKeyRight, kMenuKeyLeft, kMenuKeyUp, kMenuKeySpace,
                                kMenuKeyEnter};
    for (int i = 0; i < menuPageCount; ++i) {
        pageOpening = pageClosing = false;
        GoToMenuPage(&menuPages[i]);
        frameTimeMs = 1000.0f;  // through the bounce, then each key in a standing frame
        UpdateMenu();
        DrawMenu();
        for (int key : kKeys) {
            if (!currentMenuPage) break;
            MenuOnKeyDown(key);
            frameTimeMs = 400.0f;
            UpdateMenu();
            DrawMenu();
            MenuOnLButtonDown();
            MenuOnLButtonUp();
        }
        if (selectedMenuItem >= kMaxMenuChildren || focusedControl >= kMaxMenuControls) std::abort();
    }
    fileCache.FreeAll();
    return 0;
}
