/*
 * Builds the menu's page graph and text tables from two text files and switches between pages at
 * run time. InitMenus loads both files, and CreateMenuPage follows the child lists down from each
 * root. Once the pages exist they get their draw callbacks, then labels, sections and credits are
 * copied into fixed arrays and the files are released. GoToMenuPage later changes the current page
 * and starts the transition that UpdateMenu carries out.
 */
#include "flow/menu/menu_pages.h"

#include <cstdio>
#include <cstring>

#include "core/input/input.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "world/level/catalogue.h"

// Parent and child links point into this array, so pages must keep their slots once created.
MenuPage menuPages[kMaxMenuPages];
int menuPageCount = 0;
MenuPage* currentMenuPage = nullptr;
CreditEntry credits[kMaxCredits];
int creditCount = 0;
const char* menuFileData = nullptr;
const char* menuTextData = nullptr;

char resolutionLabel[64];
char gammaLabel[64];
char vsyncLabel[64];
char musicVolumeLabel[64];
char sfxVolumeLabel[64];
char joySensLabel[64];
char joyEnableLabel[64];
char joyButtonLabel[64];
char bitLabel[32];
char levelLabel[32];
char notAvailableLabel[64];
char completedLabel[64];
char notPassedYetLabel[64];
char pauseLabel[32];
char showLevelTimeLabel[64];
char showFpsLabel[64];
char congratulationsLabel[128];
char congratText[128];
char downloadLabel[64];
char startDownloadText[128];
char monsterTexts[4][512];
char bonusTexts[9][512];
char historyTexts[3][1024];
char packNames[kMenuPackNameCount][64];
char keyLabels[kKeyBindingCount][64];

namespace {

// Copies the line at p (up to its CR or the end of the text) into out, cut to
// capacity, and returns the position after the line's CR LF.
const char* ReadLine(const char* p, char* out, int capacity) {
    int n = 0;
    while (*p && *p != '\r') {
        if (n < capacity - 1) out[n++] = *p;
        ++p;
    }
    out[n] = 0;
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
    return p;
}

const char* SkipEmptyLines(const char* p) {
    while (p[0] == '\r' && p[1] == '\n') p += 2;
    return p;
}

// The buffer has one byte more than a name because a full name of 63 characters needs room for the
// "=" and the zero.
void PageKey(const char* name, char (&key)[kMenuNameSize + 1]) {
    std::snprintf(key, sizeof key, "%s=", name);
}

void Attach(const char* name, MenuPageCallback draw) {
    // A page that no child list mentions does not exist and is skipped.
    if (MenuPage* page = FindMenuPage(name)) page->drawCallback = draw;
}

}  // namespace

MenuPage* FindMenuPage(const char* name) {
    for (int i = 0; i < menuPageCount; ++i)
        if (std::strcmp(menuPages[i].name, name) == 0) return &menuPages[i];
    return nullptr;
}

MenuPage* CreateMenuPage(const char* name, MenuPage* parent) {
    // Also ends recursion when lists form a loop. A page is in the table with its name before its
    // children are read, so a child naming an ancestor gets that ancestor back.
    if (MenuPage* existing = FindMenuPage(name)) return existing;
    if (menuPageCount >= kMaxMenuPages) return nullptr;
    MenuPage* page = &menuPages[menuPageCount++];
    *page = MenuPage{};
    std::snprintf(page->name, sizeof page->name, "%s", name);
    char key[kMenuNameSize + 1];
    PageKey(page->name, key);
    if (menuTextData) GetTextValue(page->caption, menuTextData, key);
    page->parent = parent;
    // Each level of the recursion looks up its own key and keeps its own p, so building a child
    // does not disturb the parent's place in the list.
    const char* p = menuFileData ? FindKey(menuFileData, key) : nullptr;
    if (!p) return page;
    // The list begins on the line after the key's own line.
    while (*p && *p != '\r') ++p;
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
    // An empty line or the end of the text closes the list. "main=", "options", "quit" and an
    // empty line would give main two children.
    while (*p && *p != '\r') {
        char child[kMenuNameSize];
        p = ReadLine(p, child, sizeof child);
        // The page is made before the limit is tested, so a child past the sixteenth still exists
        // and can be found by name, though it is not listed here. When the table is full the
        // result is null and the child is left out.
        MenuPage* made = CreateMenuPage(child, page);
        if (made && page->childCount < kMaxMenuChildren) page->children[page->childCount++] = made;
    }
    return page;
}

void ExtractTextSection(const char* section, const char* text, char* out, int capacity) {
    // Set first, so that both early returns below leave an empty string.
    out[0] = 0;
    char open[kMenuNameSize + 8], close[kMenuNameSize + 8];
    std::snprintf(open, sizeof open, "[%s/]", section);
    std::snprintf(close, sizeof close, "[/%s]", section);
    const char* start = std::strstr(text, open);
    if (!start) return;
    start += std::strlen(open);
    // Past the tag's CR LF, never past the end of the text.
    for (int i = 0; i < 2 && *start; ++i) ++start;
    // The line break before the closing tag belongs to the text: a section holding the one line
    // "AB" gives "AB" followed by CR LF, four characters.
    const char* end = std::strstr(start, close);
    if (!end) return;
    int n = static_cast<int>(end - start);
    if (n > capacity - 1) n = capacity - 1;
    std::memcpy(out, start, static_cast<size_t>(n));
    out[n] = 0;
}

// Needs the opening tag but not the closing one, without which pairs are read to the end of the
// text. Empty lines between entries are skipped.
void ParseCredits(const char* text) {
    creditCount = 0;
    static const char kOpen[] = "[credits/]";
    static const char kClose[] = "[/credits]";
    const char* p = std::strstr(text, kOpen);
    if (!p) return;
    p += sizeof kOpen - 1;
    // Takes p by reference, so every call tests the current position. It is used at line starts,
    // where a closing tag must stand to be seen.
    auto atEnd = [&p] { return *p == 0 || std::strncmp(p, kClose, sizeof kClose - 1) == 0; };
    // Past the tag line's own line break.
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
    p = SkipEmptyLines(p);
    while (!atEnd() && creditCount < kMaxCredits) {
        CreditEntry& entry = credits[creditCount];
        p = SkipEmptyLines(ReadLine(p, entry.role, sizeof entry.role));
        // A role without its name line is dropped.
        if (atEnd()) break;
        p = SkipEmptyLines(ReadLine(p, entry.name, sizeof entry.name));
        // Counted once both halves are read, so a role without a name stays outside creditCount.
        ++creditCount;
    }
}

bool GoToMenuPage(MenuPage* page) {
    if (pageOpening || pageClosing) return false;
    EndCaptures();
    if (page) {
        currentMenuPage = page;
        focusedControl = -1;
        // The old page's rectangles and controls must go now, or a pointer test before the next
        // drawing would match them against the new page's items.
        menuItemRectCount = 0;
        menuControlCount = 0;
        pageOpening = true;
        EnterMenuPage();
        // Set after EnterMenuPage, so a page opens on its first item whatever that call left
        // selected.
        selectedMenuItem = 0;
    } else {
        // The current page stays set, so it is still drawn while it slides away.
        pageClosing = true;
    }
    transitionTimer = 0;
    return true;
}

// The name must belong to an existing page: an unknown one gives null, which GoToMenuPage takes as
// a request to close the menu.
void GoToMenuPageByName(const char* name) { GoToMenuPage(FindMenuPage(name)); }

void InitMenus() {
    // Clears the current page before the table it points into is filled again.
    ResetMenuTransients();
    menuPageCount = 0;
    char* menuFile = fileCache.LoadText("menu.txt");
    char* menuText = fileCache.LoadText("menutext.txt");
    menuFileData = menuFile;
    menuTextData = menuText;

    static const char* const kRoots[] = {"demomain", "gameplay", "defeat", "victory", "replaywin", "replayloss",
                                         "congratulations"};
    for (const char* root : kRoots) {
        MenuPage* page = CreateMenuPage(root, nullptr);
        // Renamed once its subtree is built, because the caption and the child list are looked up
        // under "demomain=". From here on FindMenuPage knows it as "main".
        if (page && std::strcmp(root, "demomain") == 0) std::snprintf(page->name, sizeof page->name, "main");
        if (page && std::strcmp(root, "congratulations") == 0) page->drawCallback = DrawCongratulationsPage;
    }
    // Has to follow the loop above, since these pages come into being as children of the roots. A
    // page without a callback gets one of the default lists.
    Attach("video", DrawVideoPage);
    Attach("audio", DrawAudioPage);
    Attach("keyboard", DrawKeyboardPage);
    Attach("joystick", DrawJoystickPage);
    Attach("new game", DrawNewGamePage);
    Attach("credits", DrawCreditsPage);
    Attach("monsters", DrawShowcasePage);
    Attach("bonuses", DrawShowcasePage);
    Attach("history", DrawHistoryPage);
    Attach("other", DrawOtherOptionsPage);

    const char* t = menuText;
    GetTextValue(resolutionLabel, t, "resolution=");
    GetTextValue(gammaLabel, t, "gamma=");
    GetTextValue(vsyncLabel, t, "vsync=");
    GetTextValue(musicVolumeLabel, t, "musicvolume=");
    GetTextValue(sfxVolumeLabel, t, "sfxvolume=");
    GetTextValue(joySensLabel, t, "joysens=");
    GetTextValue(joyEnableLabel, t, "joyenable=");
    GetTextValue(joyButtonLabel, t, "joybutton=");
    GetTextValue(bitLabel, t, "bit=");
    GetTextValue(levelLabel, t, "level=");
    GetTextValue(notAvailableLabel, t, "notavailable=");
    GetTextValue(completedLabel, t, "completed=");
    GetTextValue(notPassedYetLabel, t, "notpassedyet=");
    GetTextValue(pauseLabel, t, "pause=");
    GetTextValue(showLevelTimeLabel, t, "showleveltime=");
    GetTextValue(showFpsLabel, t, "showfps=");
    GetTextValue(congratulationsLabel, t, "congratulations=");
    ExtractTextSection("congrat_text", t, congratText);
    GetTextValue(downloadLabel, t, "download=");
    ExtractTextSection("startdownload", t, startDownloadText);
    char section[32];
    for (int i = 0; i < 4; ++i) {
        // Sections are numbered from 1 and the array from 0, so "monster1" fills monsterTexts[0].
        // Bonuses and histories work the same way.
        std::snprintf(section, sizeof section, "monster%i", i + 1);
        ExtractTextSection(section, t, monsterTexts[i]);
    }
    for (int i = 0; i < 9; ++i) {
        std::snprintf(section, sizeof section, "bonus%i", i + 1);
        ExtractTextSection(section, t, bonusTexts[i]);
    }
    for (int i = 0; i < 3; ++i) {
        std::snprintf(section, sizeof section, "history%i", i + 1);
        ExtractTextSection(section, t, historyTexts[i]);
    }
    // packCount must be set before this runs. With three packs, "pack1=" to "pack3=" fill the
    // first three names and the rest become empty.
    const int packs = packCount < kMenuPackNameCount ? packCount : kMenuPackNameCount;
    for (int i = 0; i < kMenuPackNameCount; ++i) {
        packNames[i][0] = 0;
        if (i >= packs) continue;
        char key[16];
        std::snprintf(key, sizeof key, "pack%i=", i + 1);
        GetTextValue(packNames[i], t, key);
    }
    // Each text key carries its binding index, so the order here is free. Every binding needs an
    // entry: the array size is fixed, and a left-out one would be filled with a null key.
    static const struct {
        const char* key;
        int binding;
    } kKeyLabelKeys[kKeyBindingCount] = {
        {"left=", BindLeft},           {"right=", BindRight},         {"up=", BindUp},
        {"down=", BindDown},           {"nextweapon=", BindNextWeapon}, {"setbomb=", BindSetBomb},
        {"usething=", BindUseThing},   {"dance=", BindDance},         {"zoomin=", BindZoomIn},
        {"zoomout=", BindZoomOut},     {"fastbomb1=", BindFastBomb1}, {"fastbomb2=", BindFastBomb2},
        {"fastbomb3=", BindFastBomb3},
    };
    for (const auto& k : kKeyLabelKeys) GetTextValue(keyLabels[k.binding], t, k.key);

    ParseCredits(t);

    // Cleared before the release so that no pointer to freed text remains. A page created after
    // this gets no caption and no children.
    menuFileData = nullptr;
    menuTextData = nullptr;
    fileCache.Release(menuFile);
    fileCache.Release(menuText);
    // ResetMenuTransients does not touch the selection, so it is set here.
    selectedMenuItem = 0;
}
