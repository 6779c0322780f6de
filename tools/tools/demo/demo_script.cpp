/*
 * Turns the text of a move script into a recording's input words, one line at a time. Each line's
 * action names are looked up in one table, their bits are joined into a single word, and the count
 * decides how many words the line adds. The table also says whether an action repeats for the
 * whole count or is pressed for one tick only. The first bad line stops the work with a message.
 */
#include "tools/demo/demo_script.h"

#include <cstdlib>
#include <sstream>

#include "core/input/input.h"

namespace demo {
namespace {

struct Action {
    const char* name;
    uint16_t bit;
    bool held;
};

constexpr Action kActions[] = {
    {"left", InputLeft, true},       {"right", InputRight, true},   {"up", InputUp, true},
    {"down", InputDown, true},       {"kick", InputKick, true},     {"wait", 0, true},
    {"use", InputUse, false},        {"bomb", InputSetBomb, false}, {"next", InputNextWeapon, false},
    {"dance", InputDance, false},    {"fast1", InputFastBomb1, false}, {"fast2", InputFastBomb2, false},
    {"fast3", InputFastBomb3, false},
};

// Matches the whole name, case included, and returns null for an unknown or empty one.
const Action* Find(const std::string& name) {
    for (const Action& a : kActions)
        if (name == a.name) return &a;
    return nullptr;
}

}  // namespace

// Empties *words first. After a failure it still holds the words of the lines before the bad one,
// so use it only when the result is true.
bool CompileScript(const std::string& text, std::vector<uint16_t>* words, std::string* error) {
    words->clear();
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string what, count;
        fields >> what >> count;
        if (what.empty() || what[0] == '#') continue;
        std::string rest;
        fields >> rest;
        // A line without a count lasts one tick.
        long ticks = 1;
        if (!count.empty()) {
            char* end = nullptr;
            ticks = std::strtol(count.c_str(), &end, 10);
            if (*end != 0 || ticks < 1 || ticks > 100000) {
                *error = "line " + std::to_string(number) + ": the count must be a number of ticks from 1";
                return false;
            }
        }
        // A third field is refused, so a remark after the count is an error too; '#' works only as
        // the start of a line's first field.
        if (!rest.empty()) {
            *error = "line " + std::to_string(number) + ": one action and one count a line";
            return false;
        }
        uint16_t word = 0;
        bool held = true;
        size_t at = 0;
        // An empty part, as in "left+", reaches Find as "" and is reported as an unknown action.
        while (at <= what.size()) {
            const size_t plus = what.find('+', at);
            const std::string part = what.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
            const Action* a = Find(part);
            if (!a) {
                *error = "line " + std::to_string(number) + ": unknown action \"" + part + "\"";
                return false;
            }
            word |= a->bit;
            // One pressed action makes the whole line a press: "right+bomb 5" gives one word with
            // both bits, then four zero words, so right is not held for the five ticks.
            held = held && a->held;
            if (plus == std::string::npos) break;
            at = plus + 1;
        }
        if (held) {
            words->insert(words->end(), size_t(ticks), word);
        } else {
            words->push_back(word);
            words->insert(words->end(), size_t(ticks - 1), uint16_t(0));
        }
        // Tested after the line's words are added, so the list can pass the cap briefly before the
        // script is refused.
        if (words->size() > size_t(kMaxReplayWords)) {
            *error = "the script is longer than a recording holds";
            return false;
        }
    }
    return true;
}

}  // namespace demo
