// rg-demo: makes a level's winning demo from its move script.
//   rg-demo [--data DIR] [--hero FILE] LEVEL_FILE SCRIPT_FILE RECORDING_FILE
// Compiles the script into input words, plays them through the game headless exactly as
// the replay tool does, and writes the recording only when the level ends in victory;
// otherwise it says how the level ended and exits 1. Bad arguments or files: exit 2.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo/demo_script.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/tool_paths.h"

using replay::Absolute;
using replay::BaseName;
using replay::DefaultDataDir;

namespace {

int Fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "rg-demo: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = DefaultDataDir();
    std::vector<std::string> files;
    std::string heroTrace;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc)
            dataDir = argv[++i];
        else if (arg == "--hero" && i + 1 < argc)
            heroTrace = argv[++i];
        else if (arg.size() > 1 && arg[0] == '-')
            return Fail("unknown or incomplete option " + arg);
        else
            files.push_back(arg);
    }
    if (files.size() != 3) return Fail("usage: rg-demo [--data DIR] [--hero FILE] LEVEL_FILE SCRIPT_FILE RECORDING_FILE");
    const std::string out = Absolute(files[2]);

    std::vector<unsigned char> level, script;
    if (!replay::ReadFileBytes(files[0], &level)) return Fail("cannot read the level " + files[0]);
    if (!replay::ReadFileBytes(files[1], &script)) return Fail("cannot read the script " + files[1]);
    std::vector<uint16_t> words;
    std::string error;
    if (!demo::CompileScript(std::string(script.begin(), script.end()), &words, &error))
        return Fail(files[1] + ": " + error);

    std::FILE* heroFile = nullptr;
    if (!heroTrace.empty() && !(heroFile = std::fopen(heroTrace.c_str(), "w")))
        return Fail("cannot write " + heroTrace);
    if (!replay::OpenGame(dataDir, &error)) return Fail(error);
    if (!replay::StartReplay(level, BaseName(files[0]), words, &error)) {
        replay::CloseGame();
        return Fail(error);
    }
    replay::Options options;
    options.maxTicks = int(words.size()) + 300;
    options.heroTrace = heroFile;
    const replay::Result result = replay::Run(options);
    if (heroFile) std::fclose(heroFile);
    replay::CloseGame();
    if (result.outcome != replay::Outcome::Victory)
        return Fail(files[1] + " does not win " + files[0] + ": " + replay::SummaryLine(result), 1);

    std::vector<unsigned char> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<unsigned char>(w & 0xFF));
        bytes.push_back(static_cast<unsigned char>(w >> 8));
    }
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        return Fail("cannot write " + out);
    std::printf("%s\n", replay::SummaryLine(result).c_str());
    return 0;
}
