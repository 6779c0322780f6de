// The menu's pages and texts. The page graph is built once at start-up from
// "menu.txt" (for each page, the names of its child pages: a line "<name>=", one
// child name per line, an empty line at the end) and "menutext.txt" (captions as
// "<name>=<caption>", labels as key=value lines, longer texts as sections
// "[<section>/]" ... "[/<section>]", and the credits as role and name lines inside
// "[credits/]" ... "[/credits]"). A page's items are its children; choosing one runs
// the action named by the child's name or opens the child.
//
// Main thread only. The tables are filled once by InitMenus and live for the
// program's life; only a page's parent changes afterwards (an item opening it).
#pragma once

#include <cstddef>

#include "core/app/menu_calls.h"
#include "core/resources/settings.h"

using MenuPageCallback = void (*)();

inline constexpr int kMaxMenuPages = 256;
inline constexpr int kMaxMenuChildren = 16;
inline constexpr int kMaxCredits = 32;
inline constexpr int kMenuNameSize = 64;  // 63 characters and the zero

struct MenuPage {
    char name[kMenuNameSize];     // the page's id, and the item id its parent's list acts on
    char caption[kMenuNameSize];  // the label it is listed under; empty when the key is missing
    MenuPage* parent;             // where Back returns; null for a root
    MenuPage* children[kMaxMenuChildren];
    int childCount;
    MenuPageCallback drawCallback;  // null: one of the default item lists
};

struct CreditEntry {
    char role[kMenuNameSize];
    char name[kMenuNameSize];
};

extern MenuPage menuPages[kMaxMenuPages];  // in creation order: a page before its subtree
extern int menuPageCount;
extern CreditEntry credits[kMaxCredits];
extern int creditCount;

// The two file images while InitMenus parses them (zero-terminated); null otherwise.
extern const char* menuFileData;
extern const char* menuTextData;

// The texts of "menutext.txt", each cut to its buffer.
extern char resolutionLabel[64];
extern char gammaLabel[64];
extern char vsyncLabel[64];
extern char musicVolumeLabel[64];
extern char sfxVolumeLabel[64];
extern char joySensLabel[64];
extern char joyEnableLabel[64];
extern char joyButtonLabel[64];
extern char bitLabel[32];
extern char notAvailableLabel[64];
extern char completedLabel[64];
extern char notPassedYetLabel[64];
extern char showLevelTimeLabel[64];
extern char showFpsLabel[64];
extern char congratulationsLabel[128];
extern char congratText[128];
extern char downloadLabel[64];
extern char startDownloadText[128];
extern char monsterTexts[4][512];
extern char bonusTexts[9][512];
extern char historyTexts[3][1024];
extern char keyLabels[kKeyBindingCount][64];  // in binding order (KeyBindingIndex)
// levelLabel, pauseLabel and packNames: core/app/menu_calls.h.

// The page of that name, creating it and its whole subtree (depth first) when it does
// not exist yet; an existing page is returned unchanged, its first parent kept. Null
// when the table is full (the 257th page is not made). Children past 16 are skipped.
MenuPage* CreateMenuPage(const char* name, MenuPage* parent);
// The first page whose name equals name exactly, or null.
MenuPage* FindMenuPage(const char* name);

// Shows page (the opening bounce starts and the page prepares itself), or with null
// starts closing the menu. Refused (false) while a page opens or closes. An accepted
// call ends any key or joystick capture.
bool GoToMenuPage(MenuPage* page);

// The text between "[<section>/]" and "[/<section>]" of text (from the line after the
// opening tag, its line breaks kept) into out, cut to capacity; empty when a tag is
// missing.
void ExtractTextSection(const char* section, const char* text, char* out, int capacity);
template <std::size_t N>
void ExtractTextSection(const char* section, const char* text, char (&out)[N]) {
    ExtractTextSection(section, text, out, static_cast<int>(N));
}
// Reads the role and name pairs of the credits section of text into credits (at most
// 32); creditCount 0 without the section or without a pair.
void ParseCredits(const char* text);
