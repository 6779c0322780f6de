// rg-replay: replays a level's recording headless and prints how it ended.
//   rg-replay [--data DIR] [--frames MS[,MS...]] [--ticks N] [--trace FILE] LEVEL_FILE RECORDING_FILE
// Prints one line, "outcome=<victory|defeat|none> ticks=N health=H monsters=M hash=X", and
// exits 0; bad arguments or files give one line on standard error and exit code 2.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/replay/replay_run.h"
#include "tools/replay/tool_paths.h"

using replay::Absolute;
using replay::BaseName;
using replay::DefaultDataDir;

namespace {

// Prints the one error line and hands back exit code 2, so main can write "return Fail(...)" at
// each point of failure.
int Fail(const std::string& message) {
    std::fprintf(stderr, "rg-replay: %s\n", message.c_str());
    return 2;
}

// A whole decimal number in [low, high].
bool ParseNumber(const char* text, long low, long high, long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Requiring the end of the text refuses a tail such as the "x" in "12x". A number too large
    // for long comes back from strtol as LONG_MAX, which the range test then refuses.
    if (*end != 0 || v < low || v > high) return false;
    *out = v;
    return true;
}

// Replaces the list the caller had, so the default schedule is gone once --frames is given.
// ParseNumber refuses an empty item: "16,33" gives {16, 33}, while "16,,33" and "16," both fail.
bool ParseFrames(const char* text, std::vector<int>* out) {
    out->clear();
    std::string s(text ? text : "");
    size_t at = 0;
    while (at <= s.size()) {
        size_t comma = s.find(',', at);
        std::string part = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        long v = 0;
        if (!ParseNumber(part.c_str(), 1, 1000, &v)) return false;
        out->push_back(int(v));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return !out->empty();
}

}  // namespace

int main(int argc, char** argv) {
    replay::Options options;
    std::string dataDir = DefaultDataDir();
    std::string tracePath;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the value branches and ends
        // as an incomplete option.
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            if (!ParseFrames(argv[++i], &options.frameTimesMs)) return Fail("--frames takes times of 1 to 1000 ms, comma-separated");
        } else if (arg == "--ticks" && hasValue) {
            // Zero is accepted and runs no tick. Without the option maxTicks stays negative, and
            // Run takes its limit from the length of the recording.
            long n = 0;
            if (!ParseNumber(argv[++i], 0, 10000000, &n)) return Fail("--ticks takes a whole number");
            options.maxTicks = int(n);
        } else if (arg == "--trace" && hasValue) {
            tracePath = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail("unknown or incomplete option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return Fail("usage: rg-replay [--data DIR] [--frames MS[,MS...]] [--ticks N] [--trace FILE] LEVEL_FILE RECORDING_FILE");

    // Both inputs are read before OpenGame changes the working directory, so relative paths count
    // from where the tool was started.
    std::vector<unsigned char> level;
    if (!replay::ReadFileBytes(files[0], &level)) return Fail("cannot read the level " + files[0]);
    std::vector<uint16_t> words;
    std::string error;
    if (!replay::ReadRecording(files[1], &words, &error)) return Fail(error);
    if (!tracePath.empty()) {
        // Opening with "w" empties an existing file, even when the replay then fails to start.
        options.trace = std::fopen(Absolute(tracePath).c_str(), "w");
        if (!options.trace) return Fail("cannot write the trace " + tracePath);
    }

    if (!replay::OpenGame(dataDir, &error)) return Fail(error);
    // By now the content is loaded and the working directory changed, so a refusal has to go
    // through CloseGame to undo both.
    if (!replay::StartReplay(level, BaseName(files[0]), words, &error)) {
        replay::CloseGame();
        return Fail(error);
    }
    const replay::Result result = replay::Run(options);
    std::printf("%s\n", replay::SummaryLine(result).c_str());
    std::fflush(stdout);
    // Run writes to this file but does not close it; that is left to main.
    if (options.trace) std::fclose(options.trace);
    replay::CloseGame();
    return 0;
}
