#include <gtest/gtest.h>

#include <cstring>

#include "core/resources/file_cache.h"
#include "platform/system/program_resources.h"

namespace {

// The table embedded at build time installs itself before main.
TEST(ProgramResources, EmbeddedTableHoldsTheIconAndTheMusic) {
    FileCache cache;
    int size = 0;
    unsigned char* icon = cache.LoadResource(105, "Icon", &size);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(size, 54 + 32 * 32 * 4);
    EXPECT_EQ(std::memcmp(icon, "BM", 2), 0);
    EXPECT_NE(cache.Find("105.ICON"), nullptr);
    // The module is made by the content tool; a build without the Data folder has none.
    if (const ProgramResource* music = FindProgramResource(106, "Music")) {
        ASSERT_GT(music->size, 4);
        EXPECT_EQ(std::memcmp(music->data, "IMPM", 4), 0);
        EXPECT_EQ(cache.LoadResource(106, "MUSIC", &size), music->data);
    }
}

}  // namespace
