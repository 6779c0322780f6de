// Shared set-up of the menu tests: the interface fixture's null device and known font
// advances (every byte 0.5 x size wide, 'W' 1.0, ' ' 0.25), menu files put into the
// file cache, the sounds the menu asks for as named samples (so requests can be read
// back from the sound ring), a pointer the tests place, and frames driven the way the
// modes drive the menu: UpdateMenu, DrawMenu, then the frame's key to MenuOnKeyDown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/sound/sound.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "platform/window/window.h"
#include "tests/menu/menu_doubles.h"
#include "tests/menu/menu_files.h"
#include "tests/ui/ui_fixture.h"
#include "world/level/catalogue.h"

// A small menu of the shipped shape: the main list under "demomain=", an options
// subtree with the five option pages, the self-drawn pages and the in-game roots.
inline const char* const kFixtureMenu =
    "demomain=\n"
    "new game\n"
    "demo\n"
    "options\n"
    "monsters\n"
    "bonuses\n"
    "history\n"
    "credits\n"
    "exit\n"
    "\n"
    "new game=\nstart\nback\n\n"
    "options=\nvideo\naudio\nkeyboard\njoystick\nother\nback\n\n"
    "video=\napply\ncancel\ndefault\n\n"
    "audio=\ndefault\nback\n\n"
    "keyboard=\napply\ncancel\ndefault\n\n"
    "joystick=\napply\ncancel\ndefault\n\n"
    "other=\ndefault\nback\n\n"
    "monsters=\nback\n\n"
    "bonuses=\nback\n\n"
    "history=\nback\n\n"
    "gameplay=\nresume game\nrestart level\nmain\n\n"
    "replaywin=\nresumereplay\nrestart level\nmain\n\n"
    "replayloss=\nresumereplay\nrestart level\nmain\n\n"
    "defeat=\nrestart level\nreplay\nmain\n\n"
    "victory=\nnext level\nreplay\nmain\n\n"
    "congratulations=\nmain\n\n";

inline const char* const kFixtureTexts =
    "level=Level\n"
    "replay=Replay\n"
    "demomain=Main\n"
    "new game=New game\n"
    "demo=Demo\n"
    "options=Options\n"
    "monsters=Monsters\n"
    "bonuses=Bonuses\n"
    "history=History\n"
    "credits=Credits\n"
    "exit=Exit\n"
    "start=Start\n"
    "back=Back\n"
    "video=Video\naudio=Audio\nkeyboard=Keyboard\njoystick=Joystick\nother=Other\n"
    "apply=Apply\ncancel=Cancel\ndefault=Default\n"
    "resume game=Resume\nresumereplay=Resume replay\nrestart level=Restart\nnext level=Next\n"
    "congratulations=Well done\n"
    "resolution=Resolution\ngamma=Gamma\nvsync=Vsync\nmusicvolume=Music\nsfxvolume=Effects\n"
    "joysens=Sensitivity\njoyenable=Enable\njoybutton=Button\nbit=bit\n"
    "notavailable=Locked\ncompleted=Done\nnotpassedyet=Open\npause=Pause\n"
    "showleveltime=Time\nshowfps=FPS\ndownload=Download\n"
    "left=L\nright=R\nup=U\ndown=D\nnextweapon=NW\nsetbomb=SB\nusething=UT\ndance=DA\n"
    "zoomin=ZI\nzoomout=ZO\nfastbomb1=F1\nfastbomb2=F2\nfastbomb3=F3\n"
    "pack1=First\npack2=Second\npack3=Third\n"
    "[congrat_text/]\nAll passed\n[/congrat_text]\n"
    "[startdownload/]\nGet more\n[/startdownload]\n"
    "[monster1/]\nM1\n[/monster1]\n[monster2/]\nM2\n[/monster2]\n"
    "[monster3/]\nM3\n[/monster3]\n[monster4/]\nM4\n[/monster4]\n"
    "[bonus1/]\nB1\n[/bonus1]\n"
    "[history1/]\nH1\n[/history1]\n[history2/]\nH2\n[/history2]\n[history3/]\nH3\n[/history3]\n"
    "[credits/]\n\nRole A\nName A\n\nRole B\n\nName B\n\n[/credits]\n";

inline const char* const kMenuSounds[] = {"menu.ogg",      "menu2.ogg",  "chpok1.ogg", "bomb.ogg",
                                          "key1.ogg",      "batareyka.ogg", "apple1.ogg", "ananas.ogg",
                                          "invisible.ogg", "clock.ogg"};

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetDefaultSettings();
        ResetMenuDoubles();
        ResetCatalogue(3, 5);
        resolutionCount = 3;
        resolutionList[0] = Resolution{640, 480};
        resolutionList[1] = Resolution{800, 600};
        resolutionList[2] = Resolution{1024, 768};
        resolutionIndex = 0;
        gammaSetting = 0.5f;
        sampleCount = 0;
        for (const char* name : kMenuSounds) {
            samples[sampleCount].sample = sampleCount + 1;
            std::snprintf(samples[sampleCount].name, sizeof samples[sampleCount].name, "%s", name);
            ++sampleCount;
        }
        std::memset(requests, 0, sizeof requests);
        nextRequest = 0;
        soundMark = 0;
        frameTimeMs = 20.0f;
        selectedPack = selectedLevel = previewPack = previewLevel = 0;
        previewFade = 0;
        lastSelectedItem = 0;
        SetTestCursorPos(false);
    }
    void TearDown() override {
        SetTestCursorPos(false);
        sampleCount = 0;
        ResetCatalogue(0, 0);
        UiTest::TearDown();
    }

    // packs packs of levels levels each (ids "p<pack>l<level>", no preview).
    static void ResetCatalogue(int packs, int levels) {
        for (LevelPack& pack : levelCatalogue) pack = LevelPack{};
        packCount = packs;
        demoReplayCount = 0;
        for (int p = 0; p < packs; ++p) {
            levelCatalogue[p].levelCount = levels;
            for (int l = 0; l < levels; ++l) std::snprintf(levelCatalogue[p].name[l], 64, "LEVEL %i-%i", p, l);
        }
    }

    // Builds the menu from the two texts (written with "\n", stored with CR LF).
    static void Load(const std::string& menu = kFixtureMenu, const std::string& texts = kFixtureTexts) {
        AddTextFile("menu.txt", CrLf(menu));
        AddTextFile("menutext.txt", CrLf(texts));
        InitMenus();
    }

    // One frame as the modes drive it.
    static void Frame(int key = 0, float ms = 20.0f) {
        frameTimeMs = ms;
        UpdateMenu();
        DrawMenu();
        MenuOnKeyDown(key);
    }
    // The key latched by one frame and acted on in the next.
    static void Press(int key) {
        Frame(key);
        Frame();
    }
    // Frames until no transition runs (at most 10 s of frames).
    static void Settle() {
        for (int i = 0; i < 500 && (pageOpening || pageClosing); ++i) Frame();
        Frame();
    }
    // Opens a page by name and lets it stand.
    static void Open(const char* name) {
        Settle();
        GoToMenuPageByName(name);
        Settle();
    }
    static std::string Current() { return currentMenuPage ? currentMenuPage->name : "(none)"; }

    // The pointer at an interface point (the pixel of the null device's 640 x 480 mode).
    static void PointAt(float x, float y) {
        const int w = currentDisplayMode.width > 0 ? currentDisplayMode.width : screenWidth;
        const int h = currentDisplayMode.height > 0 ? currentDisplayMode.height : screenHeight;
        SetTestCursorPos(true, static_cast<int>((x + 400.0f) * static_cast<float>(w) / 800.0f + 0.5f),
                         static_cast<int>((300.0f - y) * static_cast<float>(h) / 600.0f + 0.5f));
    }
    static void ClickAt(float x, float y) {
        PointAt(x, y);
        MenuOnMouseMove();
        MenuOnLButtonDown();
        MenuOnLButtonUp();
    }

    // The names of the sounds asked for since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (int i = soundMark; i != nextRequest; i = (i + 1) % kSoundRequestCount)
            for (int s = 0; s < sampleCount; ++s)
                if (samples[s].sample == requests[i].sample) out.push_back(samples[s].name);
        soundMark = nextRequest;
        return out;
    }
    int soundMark = 0;
};
