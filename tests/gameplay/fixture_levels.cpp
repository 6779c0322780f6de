/*
 * Builds level texts in memory and starts one through the game's own state service. The builders
 * paint characters on a square of dots, and Assemble puts the same settings block before each map.
 * StartLevel keeps a copy of the text, hands its bytes to the file cache and the catalogue, then
 * asks for the restart and serves it. KillMonsters and DismissTitle act on the level then current,
 * so they are called after it.
 */
#include "tests/gameplay/fixture_levels.h"

#include <cstring>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "world/creatures/creature.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

namespace gameplay_test {

namespace {

constexpr char kHeroStart = char(0xC3);

std::string Assemble(const std::vector<std::string>& map) {
    std::string text = "levelid=fixture\r\nname=FIXTURE\r\nmusic=2\r\nnumbombs=3\r\nnumgrenades=2\r\n"
                       "sun=(0.4,0.3,-1)\r\nmap=\r\n";
    for (const std::string& line : map) text += line + "\r\n";
    text += "\r\n";
    return text;
}

std::vector<std::string> Blank(int size) { return std::vector<std::string>(size_t(size), std::string(size_t(size), '.')); }

// The file cache keeps the bytes: one buffer per text, alive for the program.
std::vector<std::string>& KeptTexts() {
    // Growing the vector moves its strings, and a moved string of this length keeps its heap
    // buffer, so pointers handed out for earlier levels stay good.
    static std::vector<std::string> texts;
    return texts;
}

}  // namespace

std::string FixtureLevel40() {
    std::vector<std::string> map = Blank(40);
    // The line comes first and the column second, so map[25][4] is x 4, y 25.
    for (int x = 4; x < 16; ++x) map[25][size_t(x)] = 'W';
    for (int y = 26; y < 34; ++y) map[size_t(y)][6] = 'W';
    for (int x = 24; x < 34; ++x) map[30][size_t(x)] = 'I';
    map[12][26] = '#';
    map[19][18] = 'E';
    map[20][8] = kHeroStart;
    map[8][30] = 'M';
    map[9][30] = '1';
    map[14][10] = '$';
    return Assemble(map);
}

std::string EmptyLevel(int size) {
    std::vector<std::string> map = Blank(size);
    // size must be at least 1; both 40 and 41 put the start at cell (20, 20).
    map[size_t(size / 2)][size_t(size / 2)] = kHeroStart;
    return Assemble(map);
}

std::string FullLevel128() {
    std::vector<std::string> map = Blank(128);
    const char plants[] = "$&*GO";
    for (int y = 2; y < 126; ++y) {
        for (int x = 2; x < 126; ++x) {
            // Wall lines are runs of six cells with gaps of four. Elsewhere a cell is planted when
            // x and y leave the same remainder by 5: at (2, 2), 14 + 6 = 20 passes and plants[4]
            // gives 'O'.
            if (y % 6 == 0 && x % 10 < 6) map[size_t(y)][size_t(x)] = 'W';
            else if ((x * 7 + y * 3) % 5 == 0) map[size_t(y)][size_t(x)] = plants[(x + y) % 5];
        }
    }
    map[64][64] = kHeroStart;
    map[64][65] = '.';
    map[65][64] = '.';
    return Assemble(map);
}

bool StartLevel(const std::string& text) {
    KeptTexts().push_back(text);
    std::string& kept = KeptTexts().back();
    char name[32];
    // The count already includes this text, so the first is fixture1.txt and a repeated text still
    // gets a new name.
    std::snprintf(name, sizeof name, "fixture%zu.txt", KeptTexts().size());
    if (!fileCache.Add(name, int(kept.size()), reinterpret_cast<unsigned char*>(kept.data()), false)) return false;
    LevelPack& pack = levelCatalogue[0];
    pack.levelText[0] = kept.data();
    std::snprintf(pack.id[0], sizeof pack.id[0], "fixture");
    std::snprintf(pack.name[0], sizeof pack.name[0], "FIXTURE");
    if (pack.levelCount < 1) pack.levelCount = 1;
    currentPack = 0;
    currentLevel = 0;
    restartLevelRequest = 1;
    GameState::SetNextState(&gameplayState);
    GameState::ProcessRequests();
    return currentState == &gameplayState;
}

void KillMonsters() {
    for (int i = 0; i < monsterCount && i < kMaxMonsters; ++i)
        if (monsters[i] && monsters[i]->active && monsters[i]->health > 0.0f) monsters[i]->Hit(monsters[i]->health + 100.0f);
    // Deaths finish over several ticks; the limit of 40 ends the wait if the flag never comes up.
    for (int t = 0; t < 40 && !allMonstersDead; ++t) TimerTick();
}

void DismissTitle() {
    gameplayState.OnKeyDown(13);
    gameplayState.Update();
}

}  // namespace gameplay_test
