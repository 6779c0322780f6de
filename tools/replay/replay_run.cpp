#include "tools/replay/replay_run.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "platform/d3d8/d3d8.h"
#include "platform/system/program_resources.h"
#include "platform/time/time.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/state_hash.h"
#include "world/level/catalogue.h"
#include "world/level/level_text.h"

namespace replay {
namespace {

// The tool's clock: frames and ticks see the times the schedule gives them.
std::uint32_t fakeNow = 0;
std::uint32_t FakeClock() { return fakeNow; }

std::string previousDir;
bool opened = false;

// The name the level is catalogued under and the name of its recording in the cache.
char levelEntryName[80] = {};
char recordingEntryName[80] = {};

// Drops every cache entry of a name. The cache keeps names upper-cased, so the entry is
// found by the cache's own lookup and removed under its stored name; a recording or level
// of the same name cached at start-up (the Data folder's own) goes too, so it never stands
// in for the words the caller gives.
void RemoveAllNamed(const char* name) {
    while (FileEntry* entry = fileCache.Find(name)) {
        char stored[sizeof entry->name];
        std::snprintf(stored, sizeof stored, "%s", entry->name);
        if (!fileCache.RemoveByName(stored)) break;  // an archive's own member: left alone
    }
}

void Forget(char* name) {
    if (name[0]) RemoveAllNamed(name);
    name[0] = 0;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadRecording(const std::string& path, std::vector<uint16_t>* out, std::string* error) {
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, &bytes)) {
        *error = "cannot read the recording " + path;
        return false;
    }
    if (bytes.size() % 2 != 0) {
        *error = "the recording " + path + " has an odd number of bytes";
        return false;
    }
    size_t words = bytes.size() / 2;
    if (words > size_t(kMaxReplayWords)) words = size_t(kMaxReplayWords);
    out->resize(words);
    for (size_t i = 0; i < words; ++i) (*out)[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

bool OpenGame(const std::string& dataDir, std::string* error) { return OpenGameOn(dataDir, false, error); }

bool OpenGameOn(const std::string& dataDir, bool openGl, std::string* error) {
    char here[4096];
    previousDir = getcwd(here, sizeof here) ? here : "";
    if (chdir(dataDir.c_str()) != 0) {
        *error = "cannot enter the Data folder " + dataDir;
        return false;
    }
    // No audio device: the game runs silent, as it does when the audio library cannot start.
    setenv("SDL_AUDIODRIVER", "rg-no-audio", 1);
    InitMathTables();
    InitStartDirectories();
    appActive = 1;
    tickSuspended = 1;
    gameSpeed = 1.0f;
    tickMs = kTickPeriodMs;
    screenWidth = 640;
    screenHeight = 480;
    SelectD3D8Backend(openGl ? D3D8Backend::OpenGL : D3D8Backend::Null);
    ResetNullD3D8Settings();
    if (!InitDirect3D()) {
        *error = openGl ? "the OpenGL device could not be made" : "the null device could not be made";
        return false;
    }
    projectionMatrix.PerspectiveFovLH(kPi / 4.0f, 640.0f / 480.0f, 1.0f, 1500.0f);
    SetTimeSourceForTest(FakeClock);
    // A build without content embeds no music module; sound is off, so any bytes stand in.
    static unsigned char noMusic[16] = {};
    if (!FindProgramResource(106, "Music")) fileCache.Add("106.Music", int(sizeof noMusic), noMusic, false);
    {
        auto lock = LockSimulationForFrame();
        if (!GameState::LoadGameData()) {
            *error = "the game's content did not load";
            return false;
        }
    }
    opened = true;
    return true;
}

void CloseGame() {
    if (opened) {
        auto lock = LockSimulationForFrame();
        tickSuspended = 1;
        Forget(levelEntryName);
        Forget(recordingEntryName);
        GameState::ReleaseGameData();
    }
    ReleaseDirect3D();
    SetTimeSourceForTest(nullptr);
    if (!previousDir.empty() && chdir(previousDir.c_str()) != 0) {
    }
    opened = false;
}

bool StartReplay(const std::vector<unsigned char>& levelBytes, const std::string& baseName,
                 const std::vector<uint16_t>& words, std::string* error) {
    auto lock = LockSimulationForFrame();
    tickSuspended = 1;
    Forget(levelEntryName);
    Forget(recordingEntryName);
    if (levelBytes.empty()) {
        *error = "the level file is empty";
        return false;
    }

    // The level's text, owned by the file cache like every catalogued level; its last byte
    // becomes the terminating zero, as the catalogue does.
    const int size = int(levelBytes.size());
    auto* text = static_cast<unsigned char*>(std::malloc(levelBytes.size()));
    std::memcpy(text, levelBytes.data(), levelBytes.size());
    text[size - 1] = 0;
    if (!CheckLevelText(reinterpret_cast<const char*>(text), size, true)) {
        std::free(text);
        *error = "the level file is not a level the game loads";
        return false;
    }
    std::snprintf(levelEntryName, sizeof levelEntryName, "%.60s.lev", baseName.c_str());
    RemoveAllNamed(levelEntryName);
    if (!fileCache.Add(levelEntryName, size, text, true)) {  // a refused owned buffer is freed by Add
        levelEntryName[0] = 0;
        *error = "the file cache is full";
        return false;
    }

    // Pack 0 holds only this level; its id and name as the catalogue takes them.
    for (LevelPack& pack : levelCatalogue) pack = LevelPack();
    LevelPack& pack = levelCatalogue[0];
    const char* levelText = reinterpret_cast<const char*>(text);
    char levelId[64], levelName[64];
    GetTextValue(levelId, levelText, "levelid=");
    GetTextValue(levelName, levelText, "name=");
    std::snprintf(pack.id[0], sizeof pack.id[0], "%s",
                  levelId[0] && IsPlainLevelId(levelId) ? levelId : baseName.c_str());
    std::snprintf(pack.name[0], sizeof pack.name[0], "%s", levelName[0] ? levelName : pack.id[0]);
    ToUpperInPlace(pack.name[0]);
    pack.levelText[0] = reinterpret_cast<char*>(text);
    pack.levelCount = 1;
    packCount = 1;
    if (!IsPlainLevelId(pack.id[0])) {
        *error = "the level's name cannot name a recording";
        return false;
    }

    // Its recording, where the demo replay looks for it.
    std::snprintf(recordingEntryName, sizeof recordingEntryName, "%s.rec", pack.id[0]);
    RemoveAllNamed(recordingEntryName);
    auto* recording = static_cast<unsigned char*>(std::malloc(words.size() * 2 + 1));
    for (size_t i = 0; i < words.size(); ++i) {
        recording[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
        recording[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
    if (!fileCache.Add(recordingEntryName, int(words.size() * 2), recording, true)) {  // freed by Add
        recordingEntryName[0] = 0;
        *error = "the file cache is full";
        return false;
    }
    demoReplays[0] = DemoReplay{0, 0};
    demoReplayCount = 1;

    // The menu's "demo" item: the gameplay mode, then the demo request served at the end
    // of the frame.
    lock.unlock();
    {
        auto frameLock = LockSimulationForFrame();
        demoMode = 0;
        GameState::SetNextState(gameplayStateInstance);
        GameState::RequestDemo();
        GameState::ProcessRequests();
    }
    if (currentState != gameplayStateInstance || !replayPlaying) {
        *error = "the demo replay did not start";
        return false;
    }
    return true;
}

Result Run(const Options& options) {
    Result result;
    std::vector<int> frames = options.frameTimesMs;
    if (frames.empty()) frames.push_back(kTickPeriodMs);
    const int limit = options.maxTicks >= 0 ? options.maxTicks : replayLength + 300;

    // Time starts well above zero so that no frame sees a clock before the first tick.
    const std::uint32_t start = 1000;
    fakeNow = start;
    lastFrameTime = start;
    lastTickTime = int(start);
    sinceTickMs = 0;
    std::uint32_t nextFrameEnd = start + std::uint32_t(frames[0]);
    size_t nextFrame = 1;

    uint64_t hash = kStateHashSeed;
    for (int tick = 1; tick <= limit; ++tick) {
        const std::uint32_t tickTime = start + std::uint32_t(kTickPeriodMs * tick);
        while (nextFrameEnd <= tickTime) {
            fakeNow = nextFrameEnd;
            IdleFrame();
            nextFrameEnd += std::uint32_t(frames[nextFrame % frames.size()]);
            ++nextFrame;
        }
        fakeNow = tickTime;
        TimerTick();
        {
            auto lock = LockSimulationForFrame();
            hash = HashSimulationState(hash);
            if (options.trace)
                std::fprintf(options.trace, "%d %04x %016llx\n", tick, unsigned(inputWord),
                             static_cast<unsigned long long>(hash));
            if (options.heroTrace) {
                int alive = 0;
                for (int k = 0; k < kMonsterKindCount; ++k) alive += monsterAliveCounts[k];
                std::fprintf(options.heroTrace, "%d %04x corner=%d,%d state=%d health=%.0f keys=%d batteries=%d bombs=%d,%d,%d monsters=%d",
                             tick, unsigned(inputWord), int(hero.cellX), int(hero.cellY), int(hero.state),
                             double(hero.health), int(hero.keys), int(hero.batteries), int(hero.bombs[0]),
                             int(hero.bombs[1]), int(hero.bombs[2]), alive);
                for (int i = 0; i < monsterCount && i < kMaxMonsters; ++i)
                    if (monsters[i] && monsters[i]->health > 0)
                        std::fprintf(options.heroTrace, " m%d=%d,%d", i, int(monsters[i]->cellX), int(monsters[i]->cellY));
                std::fputc('\n', options.heroTrace);
            }
            if (options.afterTick) options.afterTick(tick, hash);
            result.ticks = tick;
            if (levelWon || levelLost) {
                result.outcome = levelWon ? Outcome::Victory : Outcome::Defeat;
                break;
            }
        }
    }
    result.hash = hash;
    result.health = hero.health;
    for (int k = 0; k < kMonsterKindCount; ++k) result.monstersAlive += monsterAliveCounts[k];
    return result;
}

std::string SummaryLine(const Result& r) {
    const char* outcome = r.outcome == Outcome::Victory ? "victory" : r.outcome == Outcome::Defeat ? "defeat" : "none";
    char line[160];
    std::snprintf(line, sizeof line, "outcome=%s ticks=%d health=%.2f monsters=%d hash=%016llx", outcome, r.ticks,
                  double(r.health), r.monstersAlive, static_cast<unsigned long long>(r.hash));
    return line;
}

}  // namespace replay
