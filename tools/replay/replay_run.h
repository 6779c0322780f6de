// Running a level's recording headless, the one path by which the tools and tests run the
// simulation without a display: the Data folder loaded through the game's own start-up
// loader on the null device with sound off, one level catalogued as the only level of pack
// 0, its recording started exactly as a demo replay starts, and then ticks run one by one
// through the shell's own tick, with frames of the game's own frame code in between on a
// schedule of frame times. Frames must never change what the ticks do: the per-tick state
// hash is the same whatever the schedule.
//
// Threads: everything runs on the calling thread; there is no timer thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace replay {

enum class Outcome { None, Victory, Defeat };

struct Options {
    std::vector<int> frameTimesMs{33};  // cycled; each 1..1000
    int maxTicks = -1;                  // < 0: the recording's words + 300
    std::FILE* trace = nullptr;         // one line a tick: tick, input word, hash
    // One line a tick for whoever designs a level: tick, input word, the hero's corner,
    // state, health, keys, batteries, bomb stocks, the monsters alive and their corners.
    std::FILE* heroTrace = nullptr;
    // Called after every tick's hash, under the simulation lock: tests check the state.
    std::function<void(int tick, uint64_t hash)> afterTick;
};

struct Result {
    Outcome outcome = Outcome::None;
    int ticks = 0;  // the tick at which the level ended, or the last tick run
    float health = 0.0f;
    int monstersAlive = 0;
    uint64_t hash = 0;  // chained over every tick
};

// Moves into dataDir and loads the game's content on the null device, sound off. False
// with a message when the folder is missing or the loader fails.
bool OpenGame(const std::string& dataDir, std::string* error);
// As OpenGame, on the OpenGL backend when `openGl` (mainWindow must then be open: the
// benchmarks of whole frames draw through it).
bool OpenGameOn(const std::string& dataDir, bool openGl, std::string* error);
// Releases what OpenGame loaded and moves back.
void CloseGame();

// Catalogues the level text (its file's base name for the id when it has no plain
// "levelid=") as pack 0's only level, with `words` as its recording, and starts the demo
// replay of it. False with a message when the text is one the loader refuses.
bool StartReplay(const std::vector<unsigned char>& levelBytes, const std::string& baseName,
                 const std::vector<uint16_t>& words, std::string* error);
// Runs ticks until the level ends, the tick limit or the recording's end + 300 ticks.
Result Run(const Options& options);

// The summary line the tool prints.
std::string SummaryLine(const Result& result);

// Whole-file reads; false when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* out);
// A recording file's words (raw little-endian 16-bit, at most the recording cap); false for
// a missing file or one of odd length.
bool ReadRecording(const std::string& path, std::vector<uint16_t>* out, std::string* error);

}  // namespace replay
