/*
 * Each test writes level, picture, recording and archive files into a temporary folder, runs the
 * scan, and checks the catalogue that results. The fixture brings up a null graphics device and
 * empties the shared caches, so every test starts from a levels folder holding just download.jpg.
 * Build then fills fileCache from that folder and groups the cached levels into packs, and the
 * checks read the globals this leaves behind. Files have to be written before Build, because the
 * catalogue reflects the folder as the scan found it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "tests/resources/temp_folder.h"
#include "tests/support/test_images.h"
#include "core/input/input.h"
#include "world/level/catalogue.h"
#include "content/archive/archive_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A small grey JPEG picture.
Bytes MakeJpeg(int shade) {
    // The multiplication copies the shade into the three low bytes, so 100 (0x64) becomes
    // 0x646464.
    const std::uint32_t grey = std::uint32_t(shade) * 0x010101u;
    return testimages::MakeJpeg(8, 8, std::vector<std::uint32_t>(64, grey), 75);
}

// A level the loader takes: a sun and a 4 x 4 map with the hero start inside the ring.
std::string Level(int pack, int difficulty, const std::string& extra = "") {
    // The extra text goes in between two header lines and has to bring its own "\r\n", or it would
    // run into the sun line. The hero byte \xC3 stands in the second row and second column, one
    // cell in from the edge.
    return "numpack=" + std::to_string(pack) + "\r\ndifficulty=" + std::to_string(difficulty) + "\r\n" + extra +
           "sun=(0.4,0.3,-1)\r\nmap=\r\n....\r\n.\xC3..\r\n....\r\n....\r\n";
}

class CatalogueTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        InitMathTables();  // the sun check normalises through the square-root table
        // The backend has to be chosen before InitDirect3D, which creates the device.
        SelectD3D8Backend(D3D8Backend::Null);
        ResetNullD3D8Settings();
        ASSERT_TRUE(InitDirect3D());
        // The cache is global and outlives a test, so entries from an earlier one would turn up in
        // this test's catalogue and counts.
        fileCache.FreeAll();
        std::filesystem::create_directory("levels");
        WriteBytes("levels/download.jpg", MakeJpeg(10));
        // Previews need the picture decoder of the device layer.
        fileCache.Load("levels/download.jpg", nullptr);
        // Loading one picture here is a trial of the decoder. A skip inside SetUp also keeps the
        // test body from running, while TearDown still runs and releases whatever was loaded.
        if (!textureCache.LoadEx("levels/download.jpg", false)) GTEST_SKIP() << "no JPEG decoder yet";
        // The trial's entries are dropped again so that the scan starts from empty caches;
        // NoLevelsFolder, for one, expects a file count of 0.
        textureCache.ReleaseAll();
        fileCache.FreeAll();
    }
    // Textures are released while the device still exists, and the temporary folder goes last.
    void TearDown() override {
        textureCache.ReleaseAll();
        fileCache.FreeAll();
        ReleaseDirect3D();
        TempFolderTest::TearDown();
    }
    // The order is fixed: the packs are built from what the scan has put into fileCache.
    static void Build() {
        ScanLevelsFolder();
        BuildLevelPacks();
    }
    static std::string Preview(int pack, int level) {
        // A missing preview comes back as "<null>", so it fails as a readable string mismatch
        // instead of a null dereference.
        TextureEntry* e = levelCatalogue[pack].preview[level];
        return e ? e->name : "<null>";
    }
};

// The difficulties -2, 3, 5, 5 give the order d, c, a, b. The files are written b before a, which
// shows that the tie is settled by the order of the scan and not by that of writing.
TEST_F(CatalogueTest, SortsByDifficultyStably) {
    WriteText("levels/b.lev", Level(0, 5));
    WriteText("levels/a.lev", Level(0, 5, "levelid=first\r\n"));
    WriteText("levels/c.lev", Level(0, 3));
    WriteText("levels/d.LEV", Level(0, -2));
    Build();
    ASSERT_EQ(packCount, 1);
    ASSERT_EQ(levelCatalogue[0].levelCount, 4);
    EXPECT_STREQ(levelCatalogue[0].id[0], "D");
    EXPECT_STREQ(levelCatalogue[0].id[1], "C");
    EXPECT_STREQ(levelCatalogue[0].id[2], "first");  // a.lev was found before b.lev
    EXPECT_STREQ(levelCatalogue[0].id[3], "B");
    // Texts are zero-terminated in place over their last byte.
    EXPECT_EQ(std::string(levelCatalogue[0].levelText[1]), Level(0, 3).substr(0, Level(0, 3).size() - 1));
}

TEST_F(CatalogueTest, FullPackAndGapBetweenPacks) {
    for (int i = 0; i < 24; ++i) {
        char name[32];
        // Padding to two digits makes name order equal number order: p02 comes before p10.
        std::snprintf(name, sizeof name, "levels/p%02d.lev", i);
        WriteText(name, Level(0, 10));
    }
    WriteText("levels/z_hard.lev", Level(0, 11));  // left out: the pack is full
    WriteText("levels/z_easy.lev", Level(0, 5));   // pushes the last level out
    WriteText("levels/two.lev", Level(2, 0));      // pack 1 is empty, so pack 2 is not listed
    WriteText("levels/bad.lev", Level(16, 0));
    WriteText("levels/neg.lev", Level(-1, 0));
    Build();
    EXPECT_EQ(packCount, 1);
    ASSERT_EQ(levelCatalogue[0].levelCount, 24);
    // Z_EASY (5) sorts ahead of the twenty-four levels of difficulty 10 and moves each down by
    // one, so P22 lands in the last slot, 23, and P23 drops out.
    EXPECT_STREQ(levelCatalogue[0].id[0], "Z_EASY");
    EXPECT_STREQ(levelCatalogue[0].id[1], "P00");
    EXPECT_STREQ(levelCatalogue[0].id[23], "P22");
    // Being unlisted also means being emptied: pack 2 keeps neither the count nor the text of
    // two.lev, though its slots still carry the fallback preview.
    EXPECT_EQ(levelCatalogue[2].levelCount, 0);
    EXPECT_EQ(levelCatalogue[2].levelText[0], nullptr);
    EXPECT_EQ(Preview(2, 0), "download.jpg");
}

TEST_F(CatalogueTest, NamesIdsAndPreviews) {
    WriteText("levels/forest.lev", Level(0, 1, "name=\r\n"));
    WriteText("levels/cave.lev", Level(0, 2, "levelid=deep_cave\r\nname=Cave \xEF\xE5\xF9\xE5\xF0\xE0\r\n"));
    WriteText("levels/odd.lev", Level(0, 3, "levelid=../../etc/passwd\r\nname=Odd\r\n"));
    WriteText("levels/empty.lev", "");
    WriteText("levels/levelname.lev", Level(0, 4, "levelname=wrong\r\nname=right\r\n"));
    WriteBytes("levels/FOREST.JPG", MakeJpeg(100));
    WriteBytes("levels/rumo.jpg", MakeJpeg(200));
    Build();
    // Five level files are written, but empty.lev gives no level. The rest follow their
    // difficulties 1 to 4: forest, cave, odd, levelname.
    ASSERT_EQ(levelCatalogue[0].levelCount, 4);
    const LevelPack& p = levelCatalogue[0];
    EXPECT_STREQ(p.id[0], "FOREST");
    EXPECT_STREQ(p.name[0], "FOREST");  // an empty name shows the id
    EXPECT_STREQ(p.id[1], "deep_cave");
    // In Windows-1251 these capitals lie 0x20 below their small letters, so \xEF becomes \xCF.
    EXPECT_STREQ(p.name[1], "CAVE \xCF\xC5\xD9\xC5\xD0\xC0");  // Cyrillic upper-cased
    EXPECT_STREQ(p.id[2], "ODD");  // an id that is no plain name gives way to the file's name
    EXPECT_STREQ(p.name[3], "WRONG");  // "name=" is first found inside "levelname="
    // The picture is matched to the level's file name without regard to case. cave.lev has no
    // picture of its own and takes rumo.jpg, while slot 4, past the last level, gets download.jpg.
    EXPECT_EQ(Preview(0, 0), "FOREST.jpg");
    EXPECT_EQ(Preview(0, 1), "rumo.jpg");
    EXPECT_EQ(Preview(0, 4), "download.jpg");
}

// Texts the loader would refuse are left out as empty files are; the rest keep their order.
TEST_F(CatalogueTest, RefusedLevelsAreLeftOut) {
    // The refused files share this valid header, so the pack and difficulty numbers are not what
    // gets them refused.
    const std::string head = "numpack=0\r\ndifficulty=1\r\n";
    const std::string map4 = "map=\r\n....\r\n.\xC3..\r\n....\r\n....\r\n";
    WriteText("levels/a_good.lev", Level(0, 1));
    WriteText("levels/b_nomap.lev", head + "sun=(0.4,0.3,-1)\r\n");
    WriteText("levels/c_nosun.lev", head + map4);
    // A sun direction with z = 0 lies flat in the map's plane.
    WriteText("levels/d_flatsun.lev", head + "sun=(1,1,0)\r\n" + map4);
    // Here the hero stands in the corner cell, which belongs to the outer ring.
    WriteText("levels/e_ringhero.lev", head + "sun=(0.4,0.3,-1)\r\nmap=\r\n\xC3...\r\n....\r\n....\r\n....\r\n");
    WriteText("levels/f_nohero.lev", head + "sun=(0.4,0.3,-1)\r\nmap=\r\n....\r\n....\r\n");
    // The second row has three cells where the first has four.
    WriteText("levels/g_shortline.lev", head + "sun=(0.4,0.3,-1)\r\nmap=\r\n....\r\n.\xC3.\r\n....\r\n");
    WriteText("levels/h_wide.lev", head + "sun=(0.4,0.3,-1)\r\nmap=\r\n" + std::string(129, '.') + "\r\n");
    WriteText("levels/i_good.lev", Level(0, 1, "levelid=second\r\n"));
    Build();
    ASSERT_EQ(levelCatalogue[0].levelCount, 2);
    EXPECT_STREQ(levelCatalogue[0].id[0], "A_GOOD");
    EXPECT_STREQ(levelCatalogue[0].id[1], "second");
}

TEST_F(CatalogueTest, PreviewFallsBackToDownload) {
    WriteText("levels/alone.lev", Level(0, 1));
    Build();
    EXPECT_EQ(Preview(0, 0), "download.jpg");
    // Slots without a level get the fallback too, even in a pack that has no levels at all.
    EXPECT_EQ(Preview(15, 23), "download.jpg");
}

TEST_F(CatalogueTest, PackArchivesComeBeforeLooseFiles) {
    std::vector<content::ArchiveMemberBytes> members;
    std::string t1 = Level(0, 0), t2 = Level(0, 0, "levelid=packed2\r\n");
    Bytes b1(t1.begin(), t1.end()), b2(t2.begin(), t2.end());
    // The members hold pointers to b1 and b2, so both must stay alive and unchanged until
    // BuildArchive has returned.
    members.push_back({"packed1.lev", &b1});
    members.push_back({"MY.LEVEL.TXT", &b2});
    Bytes archive;
    std::string error;
    ASSERT_TRUE(content::BuildArchive(members, &archive, &error));
    WriteBytes("levels/extra.DAT", archive);
    WriteText("levels/aaa.lev", Level(0, 0));
    WriteBytes("levels/MY.jpg", MakeJpeg(50));
    WriteText("levels/aaa.Rec", "\x01\x00");
    // Other kinds whose names hold ".LEV" are no levels, and keep their last byte.
    WriteText("levels/old.lev.rec", Level(0, 0));
    WriteBytes("levels/more.levels.dat", Bytes());
    // The Data folder's own archives and levels are never catalogued.
    WriteBytes("texts.dat", archive);
    WriteText("data.lev", Level(0, 0));
    Build();
    // All three levels have difficulty 0, so their order is the order of finding. The archive's
    // two come first, although aaa.lev sorts before extra.DAT by name.
    ASSERT_EQ(levelCatalogue[0].levelCount, 3);
    EXPECT_STREQ(levelCatalogue[0].id[0], "PACKED1");
    EXPECT_STREQ(levelCatalogue[0].id[1], "packed2");
    // MY.LEVEL.TXT counts as a level because its name holds ".LEV"; its picture is looked up by
    // the part before the first dot, MY.
    EXPECT_EQ(Preview(0, 1), "MY.jpg");
    EXPECT_STREQ(levelCatalogue[0].id[2], "AAA");
    // The recording was cached first and lists its level as a demo.
    EXPECT_STREQ(fileCache.entries[0]->name, "AAA.REC");
    FileEntry* rec = fileCache.Find("old.lev.rec");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->data[rec->size - 1], '\n');
    ASSERT_EQ(demoReplayCount, 1);
    EXPECT_EQ(demoReplays[0].pack, 0);
    // AAA.REC belongs to the level with id AAA, which sits in slot 2 behind the two packed ones.
    EXPECT_EQ(demoReplays[0].level, 2);
    // The scan must leave the current directory as it was, since the tests use relative paths.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));
}

TEST_F(CatalogueTest, DemoListKeepsTheFirstSixteen) {
    for (int pack = 0; pack < 2; ++pack) {
        for (int i = 0; i < 10; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "levels/k%d_%d.lev", pack, i);
            // Using i as the difficulty puts level i in slot i of its pack.
            WriteText(name, Level(pack, i));
            std::snprintf(name, sizeof name, "levels/K%d_%d.rec", pack, i);
            WriteText(name, "\x01\x00");
        }
    }
    Build();
    ASSERT_EQ(packCount, 2);
    // Twenty recordings match a level but the list holds 16: entries 0 to 9 are pack 0, and 10 to
    // 15 are levels 0 to 5 of pack 1.
    ASSERT_EQ(demoReplayCount, 16);
    EXPECT_EQ(demoReplays[9].pack, 0);
    EXPECT_EQ(demoReplays[10].pack, 1);
    EXPECT_EQ(demoReplays[15].level, 5);
}

TEST_F(CatalogueTest, NoLevelsFolder) {
    // SetUp made this folder. Without it the scan must not fall back to the files lying in the
    // current directory.
    std::filesystem::remove_all("levels");
    WriteBytes("download.jpg", MakeJpeg(10));
    WriteText("loose.lev", Level(0, 0));
    ScanLevelsFolder();
    EXPECT_EQ(fileCache.Count(), 0);
    BuildLevelPacks();
    EXPECT_EQ(packCount, 0);
    EXPECT_EQ(demoReplayCount, 0);
}

// The Data folder the content tool made: every level it ships is catalogued with an id
// that can name its recording and a preview.
TEST_F(CatalogueTest, ShippedLevels) {
    const char* data = std::getenv("RG_DATA_DIR");
    if (!data || !std::filesystem::is_directory(std::string(data) + "/levels")) GTEST_SKIP() << "no Data folder";
    // Build looks for "levels" relative to the current directory, so the test has to move into the
    // Data folder first.
    ASSERT_EQ(chdir(data), 0);
    Build();
    int levels = 0;
    for (int p = 0; p < packCount; ++p) {
        for (int l = 0; l < levelCatalogue[p].levelCount; ++l) {
            ++levels;
            EXPECT_TRUE(IsPlainLevelId(levelCatalogue[p].id[l])) << levelCatalogue[p].id[l];
            EXPECT_NE(levelCatalogue[p].name[l][0], 0);
            EXPECT_NE(levelCatalogue[p].preview[l], nullptr);
        }
    }
    // This goes over every slot of every pack, not just those that hold a level.
    for (const LevelPack& pack : levelCatalogue)
        for (TextureEntry* preview : pack.preview) EXPECT_NE(preview, nullptr);
    std::filesystem::path levelsFolder = std::filesystem::path(data) / "levels";
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(levelsFolder)) {
        std::string ext = e.path().extension().string();
        // tolower is undefined for negative values, so the character goes through unsigned char
        // first.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        files += ext == ".lev";
    }
    // Levels from archives are counted as well, so there may be more levels than loose files, but
    // never fewer.
    EXPECT_LE(files, levels + 0) << "loose level files left out of the catalogue";
}

}  // namespace
