// Menu files for the menu's tests, fuzzing and benchmarks: texts put into the file cache
// with the CR LF line ends the content tool stores them with, the shipped menu texts
// read from the source tree, and a page opened and let stand.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/app/app.h"
#include "core/resources/file_cache.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"

// CR LF lines from "\n" lines.
inline std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Puts the text into the file cache under name, as an archive member would be.
inline void AddTextFile(const char* name, const std::string& text) {
    auto* data = static_cast<unsigned char*>(std::malloc(text.size() + 1));
    std::memcpy(data, text.c_str(), text.size() + 1);
    fileCache.Add(name, static_cast<int>(text.size()), data, true);
}

// The shipped data/texts file of that name, as stored (CR LF); empty when it cannot be
// read. sourceDir null: RG_SOURCE_DIR.
inline std::string ShippedText(const char* name, const char* sourceDir = nullptr) {
    if (!sourceDir) sourceDir = std::getenv("RG_SOURCE_DIR");
    if (!sourceDir) return std::string();
    std::ifstream in(std::string(sourceDir) + "/data/texts/" + name, std::ios::binary);
    return CrLf(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// "menu.txt" and "menutext.txt" as shipped, into the file cache.
inline void AddShippedMenuFiles(const char* sourceDir = nullptr) {
    AddTextFile("menu.txt", ShippedText("menu.txt", sourceDir));
    AddTextFile("menutext.txt", ShippedText("menutext.txt", sourceDir));
}

// Opens the page and lets it stand: one drawing while it opens (the controls take the
// settings), then the bounce skipped. False when the page is not there.
inline bool ShowStanding(const char* name) {
    pageOpening = pageClosing = false;
    if (!GoToMenuPage(FindMenuPage(name))) return false;
    frameTimeMs = 0;
    UpdateMenu();
    DrawMenu();
    frameTimeMs = 1000;
    UpdateMenu();
    frameTimeMs = 16;
    return true;
}
