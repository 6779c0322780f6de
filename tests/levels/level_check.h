// The check every shipped level passes: the level text as the game's own checks take it,
// then the level built by the game's own loader on the null device, and its grid read back.
// A problem names the file, the line and the column of the map character it is about.
//
// Refused: a text the loader's checks refuse; a map character whose cell an object of
// another character took (overlapping objects); a hero start, exit or monster that no
// way reaches from the hero start. The way counts only what stays for good as a wall
// (walls, posts, stones, trees, water, the border, the exit's corners); boxes, barrels,
// mirrors, locks, fences and gates may be pushed, opened or broken.
//
// Needs the game opened with replay::OpenGame.
#pragma once

#include <string>
#include <vector>

namespace level_check {

struct Problem {
    int line = 0;    // 1-based line of the file
    int column = 0;  // 1-based column (byte) in that line
    std::string what;
};

// Checks one level text (CR LF lines, as the Data folder holds it). menuLevel: the menu's
// background level, which needs no hero start and is loaded as the menu loads it.
std::vector<Problem> CheckLevel(const std::vector<unsigned char>& bytes, const std::string& baseName,
                                bool menuLevel);

// "file:line:column: what", one line each.
std::string Describe(const std::string& file, const std::vector<Problem>& problems);

// A text file with LF line ends turned into the CR LF text the content tool ships, ending
// with a line break.
std::vector<unsigned char> ShippedText(const std::string& text);

}  // namespace level_check
