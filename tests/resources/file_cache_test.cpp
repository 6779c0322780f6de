/*
 * Tests a cache that serves file contents by name from loose files, packed archives and resources
 * built into the program. Most tests write small inputs to a temporary folder, load them through a
 * cache and compare the bytes. Archive packs valid members with the content writer, while
 * PutMember lays out bytes by hand so that broken ones can be made too. An entry either owns its
 * bytes or borrows them: archive members point into the archive's buffer, so they must be released
 * before the archive. The final test walks real archives from the folder named by RG_DATA_DIR.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/archive/archive_writer.h"
#include "core/resources/file_cache.h"
#include "platform/system/program_resources.h"
#include "tests/resources/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes the length explicitly, so zero bytes inside the data are kept and compared.
std::string Str(const unsigned char* data, int size) { return std::string(reinterpret_cast<const char*>(data), size); }

// The bytes served for a name ("<null>" when none).
std::string LoadStr(FileCache& cache, const char* name) {
    int size = 0;
    // With false, a missing file gives null instead of ending the program. An empty file still
    // gives a pointer, so it reads as "" and not "<null>".
    unsigned char* data = cache.Load(name, &size, false);
    return data ? Str(data, size) : "<null>";
}

Bytes Archive(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<Bytes> store;
    // The list keeps pointers to the elements of store. Without the reserve, a growing vector
    // would move them and leave those pointers dangling.
    store.reserve(members.size());
    std::vector<content::ArchiveMemberBytes> list;
    for (auto& [name, text] : members) {
        store.emplace_back(text.begin(), text.end());
        list.push_back({name, &store.back()});
    }
    Bytes out;
    std::string error;
    EXPECT_TRUE(content::BuildArchive(list, &out, &error)) << error;
    return out;
}

// One member laid out by hand: name, zero, little-endian size, then the given bytes.
void PutMember(Bytes& out, const std::string& name, uint32_t size, const Bytes& data) {
    // The size is written as given and never checked against the data, so a member can claim more
    // bytes than it has. The data is not scrambled either.
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    // Lowest byte first: a size of 100 becomes 100, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(size >> (8 * i)));
    out.insert(out.end(), data.begin(), data.end());
}

class FileCacheTest : public TempFolderTest {
protected:
    FileCache cache;
};

TEST_F(FileCacheTest, ReadsAnArchiveWrittenByHand) {
    // "ab.c" holds "hello", scrambled with the name's own bytes: h^a e^b l^. l^c o^a.
    Bytes bytes = {'a', 'b', '.', 'c', 0, 5, 0, 0, 0, 'h' ^ 'a', 'e' ^ 'b', 'l' ^ '.', 'l' ^ 'c', 'o' ^ 'a',
                   'Z', 0, 1, 0, 0, 0, 'x' ^ 'Z'};
    // The key is the member's name, repeated when the data is longer: the fifth byte of "hello"
    // meets 'a' again. The data starts at offset 9, after 4 name bytes, the zero and 4 size bytes.
    WriteBytes("pack.dat", bytes);
    cache.LoadArchive("pack.dat");
    // The archive itself is an entry as well, next to its two members.
    ASSERT_EQ(cache.Count(), 3);
    FileEntry* archiveEntry = cache.Find("pack.dat");
    ASSERT_NE(archiveEntry, nullptr);
    EXPECT_EQ(archiveEntry->size, static_cast<int>(bytes.size()));
    EXPECT_EQ(archiveEntry->owned, 1);
    // The archive's own buffer now holds the members unscrambled.
    EXPECT_EQ(Str(archiveEntry->data + 9, 5), "hello");

    FileEntry* member = cache.Find("AB.C");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->owned, 0);
    // The member is a view into the archive's buffer, not a copy, which is why it is marked as not
    // owned.
    EXPECT_EQ(member->data, archiveEntry->data + 9);
    EXPECT_EQ(Str(member->data, member->size), "hello");
    FileEntry* z = cache.Find("z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(Str(z->data, z->size), "x");
    // An archive stays while its members are cached.
    EXPECT_FALSE(cache.Release(archiveEntry->data));
    // The name is given in capitals because removal compares it with the stored spelling. This way
    // the refusal can only come from the cached members.
    EXPECT_FALSE(cache.RemoveByName("PACK.DAT"));
    // Releasing a member leaves its bytes inside the archive.
    EXPECT_TRUE(cache.Release(member->data));
    EXPECT_EQ(cache.Find("ab.c"), nullptr);
    EXPECT_EQ(Str(archiveEntry->data + 9, 5), "hello");
    EXPECT_TRUE(cache.Release(z->data));
    // With both members gone nothing points into the buffer any more, and the same call now
    // succeeds.
    EXPECT_TRUE(cache.RemoveByName("PACK.DAT"));
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(FileCacheTest, WriterAndReaderAgree) {
    std::string binary;
    // 7 and 256 share no factor, so the low byte of i * 7 runs through all 256 values, zero, CR
    // and LF among them.
    for (int i = 0; i < 1000; ++i) binary.push_back(static_cast<char>(i * 7));
    // 63 characters is the longest member name accepted; the malformed cases below show 64 being
    // refused.
    std::string longName(63, 'n');
    WriteBytes("round.dat", Archive({{"first.txt", "one\r\ntwo\r\n"}, {"empty.bin", ""}, {longName, binary},
                                    {"Mixed.Case", "last"}}));
    cache.LoadArchive("round.dat");
    ASSERT_EQ(cache.Count(), 5);
    int size = -1;
    EXPECT_EQ(LoadStr(cache, "FIRST.TXT"), "one\r\ntwo\r\n");
    // An empty member is found and gives a non-null pointer with size 0, which sets it apart from
    // a missing one.
    EXPECT_NE(cache.Load("empty.bin", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(LoadStr(cache, longName.c_str()), binary);
    EXPECT_EQ(LoadStr(cache, "mixed.case"), "last");
}

// Each broken tail follows a good member. The reader must keep what it read before the damage and
// add nothing from the damaged part.
TEST_F(FileCacheTest, MalformedMemberEndsTheWalk) {
    struct Case {
        const char* what;
        Bytes tail;
    };
    Bytes dataFive(5, 'd');
    std::vector<Case> cases;
    {
        Bytes t;
        PutMember(t, "big", 100, dataFive);  // size runs past the end
        cases.push_back({"size past the end", t});
    }
    {
        Bytes t;
        PutMember(t, "", 1, {'q'});
        cases.push_back({"empty name", t});
    }
    {
        Bytes t;
        PutMember(t, std::string(64, 'L'), 1, {'q'});
        cases.push_back({"name too long", t});
    }
    cases.push_back({"name without its zero", Bytes{'a', 'b', 'c'}});
    // Only two of the four size bytes are there, so reading the whole field would run past the end
    // of the archive.
    cases.push_back({"size field cut short", Bytes{'a', 0, 1, 0}});
    {
        Bytes t;
        // Claims 8 bytes where only 5 follow.
        PutMember(t, "cut", 8, dataFive);  // truncated data
        cases.push_back({"truncated data", t});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Archive({{"good.txt", "fine"}});
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        WriteBytes("bad.dat", bytes);
        // A new cache for each case, so the count starts from zero and no earlier "good.txt" can
        // answer.
        FileCache local;
        local.LoadArchive("bad.dat");
        EXPECT_EQ(local.Count(), 2);  // the archive and the good member only
        EXPECT_EQ(LoadStr(local, "good.txt"), "fine");
    }
}

TEST_F(FileCacheTest, NamesCompareInUpperCaseOnly) {
    WriteText("tips.txt", "t");
    unsigned char* data = cache.Load("tips.txt", nullptr);
    EXPECT_EQ(cache.Find("TIPS.TXT")->data, data);
    EXPECT_STREQ(cache.Find("Tips.Txt")->name, "TIPS.TXT");
    // Windows-1251: 0xE0.. are lower case of 0xC0..; 0xB8 keeps its case.
    unsigned char* one = static_cast<unsigned char*>(malloc(1));
    // Passing true hands the block to the cache, which will free it; that is why it comes from
    // malloc.
    ASSERT_TRUE(cache.Add("\xE0\xFF\xB8.txt", 1, one, true));
    // Capitals lie 0x20 below: 0xE0 becomes 0xC0 and 0xFF becomes 0xDF.
    EXPECT_STREQ(cache.entries[1]->name, "\xC0\xDF\xB8.TXT");
    EXPECT_NE(cache.Find("\xC0\xDF\xB8.txt"), nullptr);
    // 0xA8 is the capital of 0xB8 in Windows-1251, but the cache does not pair them, so this name
    // is a different one.
    EXPECT_EQ(cache.Find("\xC0\xDF\xA8.txt"), nullptr);
    // A path part is upper-cased too.
    unsigned char* two = static_cast<unsigned char*>(malloc(1));
    ASSERT_TRUE(cache.Add("levels\\a.rec", 1, two, true));
    EXPECT_STREQ(cache.entries[2]->name, "LEVELS\\A.REC");
    // Removal by name is byte for byte against the stored capitals.
    EXPECT_FALSE(cache.RemoveByName("tips.txt"));
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_TRUE(cache.RemoveByName("TIPS.TXT"));
    EXPECT_EQ(cache.Count(), 2);
    // The first entry was removed and the others moved down one place.
    EXPECT_STREQ(cache.entries[0]->name, "\xC0\xDF\xB8.TXT");  // order kept
}

TEST_F(FileCacheTest, FirstSourceWins) {
    WriteBytes("one.dat", Archive({{"shared.txt", "from one"}, {"only1.txt", "1"}}));
    WriteBytes("two.dat", Archive({{"SHARED.TXT", "from two"}, {"only2.txt", "2"}}));
    WriteText("shared.txt", "from disk");
    WriteText("early.txt", "loose early");
    WriteBytes("three.dat", Archive({{"early.txt", "archived late"}}));

    int size = 0;
    // The loose file is cached first, so the "early.txt" member of three.dat cannot take its place
    // later.
    cache.Load("early.txt", &size);  // read before the archives, as the levels folder is
    cache.LoadArchive("one.dat");
    cache.LoadArchive("two.dat");
    cache.LoadArchive("three.dat");
    // Three sources have this name. one.dat was loaded before two.dat, and a cached entry is
    // served before the disk is read.
    EXPECT_EQ(LoadStr(cache, "shared.txt"), "from one");
    EXPECT_EQ(LoadStr(cache, "early.txt"), "loose early");
    EXPECT_EQ(LoadStr(cache, "only2.txt"), "2");
    // ReadInto serves the cached bytes too, even after the disk file changed.
    char buffer[32] = {};
    // WriteFile changes the file on disk and leaves the cached copy alone, so the two now differ.
    ASSERT_TRUE(cache.WriteFile("early.txt", "rewritten", 9));
    EXPECT_EQ(Str(ReadBytes("early.txt").data(), 9), "rewritten");
    ASSERT_NE(cache.ReadInto("early.txt", buffer, sizeof buffer, &size), nullptr);
    EXPECT_EQ(std::string(buffer, size), "loose early");
}

TEST_F(FileCacheTest, ReadIntoIsBoundedAndLeavesTheCache) {
    WriteText("file.bin", "0123456789");
    char buffer[8];
    // The filler shows whether anything is written past the limit.
    std::memset(buffer, '#', sizeof buffer);
    int size = -5;
    ASSERT_EQ(cache.ReadInto("FILE.BIN", buffer, 4, &size), reinterpret_cast<unsigned char*>(buffer));
    EXPECT_EQ(size, 4);
    // Four bytes are copied and the fifth is still '#': there is no overrun and no closing zero.
    EXPECT_EQ(std::string(buffer, 5), "0123#");
    EXPECT_EQ(cache.Count(), 0);
    size = -5;
    EXPECT_EQ(cache.ReadInto("absent.bin", buffer, 8, &size), nullptr);
    // On failure the size is left as it was, so callers have to test the returned pointer.
    EXPECT_EQ(size, -5);
    // A cached entry longer than the buffer is cut to it as well.
    cache.Load("file.bin", nullptr);
    ASSERT_NE(cache.ReadInto("file.bin", buffer, 6, &size), nullptr);
    // The entry holds 10 bytes and the limit is 6, so 6 are copied and reported.
    EXPECT_EQ(size, 6);
}

TEST_F(FileCacheTest, EmptyFilesReadAsEmptyText) {
    WriteText("empty.txt", "");
    WriteBytes("e.dat", Archive({{"blank.txt", ""}, {"next.txt", "after\r\n"}}));
    int size = -1;
    char* text = cache.LoadText("empty.txt", &size);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_STREQ(text, "");
    cache.LoadArchive("e.dat");
    EXPECT_STREQ(cache.LoadText("blank.txt"), "");
    // The member's text lies inside the archive, with no spare byte for a terminator. The zero
    // replaces its last byte, so "after\r\n" loses the LF.
    EXPECT_STREQ(cache.LoadText("next.txt"), "after\r");  // the LF gives way to the zero
    EXPECT_EQ(cache.LoadText("missing.txt", nullptr, false), nullptr);
}

TEST_F(FileCacheTest, TableRefusesEntry1025AndOverlongNames) {
    for (int i = 0; i < FileCache::kMaxEntries; ++i) {
        std::string name = "f" + std::to_string(i);
        // Borrowed entries with no data and size zero are accepted, so the table can be filled
        // without allocating any contents.
        ASSERT_TRUE(cache.Add(name.c_str(), 0, nullptr, false));
    }
    unsigned char* extra = static_cast<unsigned char*>(malloc(4));
    // With true the cache takes the block even when it refuses the entry. The caller must not free
    // it again.
    EXPECT_FALSE(cache.Add("extra", 4, extra, true));  // freed by the refusal (ASan checks)
    EXPECT_EQ(cache.Count(), FileCache::kMaxEntries);
    WriteText("late.txt", "x");
    // The file exists on disk, but with no free entry the optional load gives null.
    EXPECT_EQ(cache.Load("late.txt", nullptr, false), nullptr);
    WriteBytes("full.dat", Archive({{"m.txt", "m"}}));
    cache.LoadArchive("full.dat");
    // Neither the archive nor its member finds a place, and the table is left as it was.
    EXPECT_EQ(cache.Count(), FileCache::kMaxEntries);

    FileCache names;
    // 127 characters and the closing zero make 128 bytes, the longest name the table takes. The
    // limit of 63 holds only for names inside archives.
    std::string longest(127, 'k');
    EXPECT_TRUE(names.Add(longest.c_str(), 0, nullptr, false));
    EXPECT_FALSE(names.Add((longest + "k").c_str(), 0, nullptr, false));
    EXPECT_FALSE(names.Add("", 0, nullptr, false));
    EXPECT_NE(names.Find(longest.c_str()), nullptr);  // longer than 63 is still found
    EXPECT_EQ(names.Find((longest + "k").c_str()), nullptr);
}

TEST_F(FileCacheTest, ReleaseAndFreeAll) {
    WriteText("a.txt", "a");
    unsigned char* a = cache.Load("a.txt", nullptr);
    int other = 0;
    // An address the cache did not hand out is refused, and the entries stay as they are.
    EXPECT_FALSE(cache.Release(&other));
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.FindByData(a), cache.entries[0]);
    EXPECT_TRUE(cache.Release(a));
    EXPECT_EQ(cache.Count(), 0);
    // Loaded again so that FreeAll has an owned entry to free. The pointer a is stale after its
    // release and is not used again.
    cache.Load("a.txt", nullptr);
    cache.FreeAll();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Find("a.txt"), nullptr);
}

TEST_F(FileCacheTest, WriteFileReportsFailureAndKeepsTheOldFile) {
    EXPECT_FALSE(cache.WriteFile("no-such-folder/x.rec", "abc", 3));
    WriteText("keep.rec", "old");
    std::filesystem::create_directory("keep.rec.dir");
    // A folder where the file should go cannot be replaced: the write fails, nothing is left.
    EXPECT_FALSE(cache.WriteFile("keep.rec.dir", "new", 3));
    EXPECT_TRUE(std::filesystem::is_directory("keep.rec.dir"));
    EXPECT_TRUE(cache.WriteFile("keep.rec", "new!", 4));
    EXPECT_EQ(Str(ReadBytes("keep.rec").data(), 4), "new!");
    int files = 0;
    // Folders are not counted and the walk does not enter them, so keep.rec is the only file
    // expected.
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // no temporary file stays behind
}

TEST_F(FileCacheTest, FindsFilesWithoutRegardToCaseOrSeparator) {
    std::filesystem::create_directory("Levels");
    WriteText("Levels/Forest.LEV", "lev");
    // Both the letter case and the separator differ from the path on disk, so the lookup cannot
    // rely on the file system to match them.
    EXPECT_EQ(LoadStr(cache, "levels\\forest.lev"), "lev");
}

// Static arrays, so the bytes outlive every cache that borrows them.
const unsigned char kModule[] = {'I', 'M', 'P', 'M', 1, 2, 3};
const ProgramResource kResources[] = {{106, "MUSIC", kModule, sizeof kModule}};

TEST_F(FileCacheTest, ProgramResourcesAreCachedUnderTheirKey) {
    SetProgramResources(kResources, 1);
    int size = 0;
    // The key is the number, a dot and the type, stored in capitals: 106 and "Music" become
    // "106.MUSIC".
    unsigned char* data = cache.LoadResource(106, "Music", &size);
    EXPECT_EQ(data, kModule);
    EXPECT_EQ(size, 7);
    FileEntry* e = cache.Find("106.music");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "106.MUSIC");
    EXPECT_EQ(e->owned, 0);
    // Another spelling of the type leads to the same key, so the entry is reused and the count
    // stays at 1.
    EXPECT_EQ(cache.LoadResource(106, "MUSIC", &size), kModule);
    EXPECT_EQ(cache.Count(), 1);
    cache.FreeAll();  // the resource's bytes are not freed (ASan checks)
}

using FileCacheDeathTest = FileCacheTest;

TEST_F(FileCacheDeathTest, MissingRequiredDataStopsTheProgram) {
    // In this style the child process starts the test program afresh and runs only this test,
    // instead of continuing from a fork of the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cache.Load("nothere.txt", nullptr, true), testing::ExitedWithCode(1),
                "Loading Error: Can't load nothere.txt...\nProgram will now stop.");
    SetProgramResources(kResources, 1);
    // The message shows the type as the caller wrote it, not the key in capitals.
    EXPECT_EXIT(cache.LoadResource(107, "Music", nullptr), testing::ExitedWithCode(1),
                "Loading Error: Can't find resourse 107.Music...\nProgram will now stop.");
    EXPECT_EQ(cache.Load("nothere.txt", nullptr, false), nullptr);
}

}  // namespace

namespace {

// The archives the content tool made for the Data folder: every member is found, and the
// members fill each file exactly.
TEST(DataArchives, MembersFillEachArchive) {
    const char* data = std::getenv("RG_DATA_DIR");
    // Without the real data there is nothing to check, so the test is skipped and not failed.
    if (!data || !std::filesystem::is_directory(data)) GTEST_SKIP() << "no Data folder";
    int archives = 0;
    for (const char* name : {"textures.dat", "geomobjs.dat", "animations.dat", "characters.dat", "texts.dat"}) {
        std::string path = std::string(data) + "/" + name;
        if (!std::filesystem::exists(path)) continue;
        SCOPED_TRACE(name);
        ++archives;
        FileCache cache;
        cache.LoadArchive(path.c_str());
        ASSERT_GE(cache.Count(), 1);
        // The archive is entered before its members, so entry 0 is the whole file and the rest
        // follow in file order.
        const FileEntry* whole = cache.entries[0];
        size_t end = 0;
        for (int i = 1; i < cache.Count(); ++i) {
            const FileEntry* m = cache.entries[i];
            // Each member overwrites the value, so after the loop it is the offset just past the
            // last one.
            end = static_cast<size_t>(m->data - whole->data) + m->size;
            // Find returns the first entry with a name, so a repeated name would give an earlier
            // member here.
            EXPECT_EQ(cache.Find(m->name), m) << m->name << " is shadowed by an earlier member";
        }
        // A walk stopped by a malformed member, or stray bytes after the last one, would leave the
        // end short of the file size.
        EXPECT_EQ(end, static_cast<size_t>(whole->size));
    }
    // A folder that exists but holds none of the five archives is a failure, so the test cannot
    // pass without checking anything.
    EXPECT_GT(archives, 0);
}

}  // namespace
