// Tiny levels for the effects' tests: a square map of W lines of W characters (missing lines
// and columns are "."), served as "menulevel.txt" and loaded through LoadLevel(-1, 0), so
// every object is made, stamped and reset exactly as in a game. Needs the built Data folder
// opened (BuiltData) for the model templates.
#pragma once

#include <string>
#include <vector>

#include "core/resources/file_cache.h"
#include "world/level/level_loader.h"

namespace test_effects {

class MapLevel {
public:
    // Characters set at (x, y) of a W x W map of ".".
    explicit MapLevel(int size) : lines(size_t(size), std::string(size_t(size), '.')) {}
    MapLevel& Put(int x, int y, const std::string& s) {
        for (size_t i = 0; i < s.size(); ++i) lines[size_t(y)].at(size_t(x) + i) = s[i];
        return *this;
    }
    MapLevel& Put(int x, int y, unsigned char c) { return Put(x, y, std::string(1, char(c))); }

    // The level text: the sun, "map=" and the lines, CR LF each.
    std::string Text() const {
        std::string text = "sun=(0.4,0.3,-1.0)\r\nmap=\r\n";
        for (const std::string& l : lines) text += l + "\r\n";
        return text + "\r\n";
    }

    // Serves the text as the menu's level and loads it.
    void Load() {
        const std::string text = Text();
        bytes.assign(text.begin(), text.end());
        Unserve();
        fileCache.Add("menulevel.txt", int(bytes.size()), bytes.data(), false);
        LoadLevel(-1, 0);
    }

    ~MapLevel() {
        ClearLevel();
        Unserve();
    }

    std::vector<std::string> lines;

private:
    static void Unserve() {
        while (fileCache.Find("menulevel.txt") != nullptr) fileCache.RemoveByName("MENULEVEL.TXT");
    }
    std::vector<unsigned char> bytes;
};

}  // namespace test_effects
