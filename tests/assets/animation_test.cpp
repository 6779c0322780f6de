/*
 * Checks how ".anm" images become animations and how the library stores them by name. The parsing
 * tests build an image in memory, sometimes damage its header or length, and pass it straight to
 * ParseAnimation. The library tests go through Load, which takes the file from the file cache that
 * AddFile fills. The base fixture empties the library and the caches after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/assets/anm_format.h"
#include "tests/assets/asset_fixtures.h"

namespace {

class AnimationTest : public AssetTest {};

TEST_F(AnimationTest, ReadsTheWorkedExample) {
    // Two tracks, 40 ms frames, three keys: 12 + 36 + 72 bytes, length 120 ms.
    AnmFixture f = AnmFixture::Still(2, 3, 40);
    for (int k = 0; k < 3; ++k) {
        f.root[size_t(3 * k)] = float(k);
        f.root[size_t(3 * k + 2)] = 10.0f * float(k);
    }
    f.SetAngles(0, 2, 0.0f, 0.0f, 1.0f);  // third triple of the block
    f.SetAngles(1, 0, 0.5f, 0.0f, 0.0f);  // fourth triple
    Bytes image = f.Image();
    ASSERT_EQ(image.size(), 120u);
    ASSERT_EQ(anm_format::FileSize(2, 3), 120u);

    Animation a;
    ASSERT_TRUE(ParseAnimation(&a, image.data(), image.size()));
    EXPECT_EQ(a.trackCount, 2);
    EXPECT_EQ(a.frameTime, 40);
    EXPECT_EQ(a.frameCount, 3);
    // The length counts keys, not the gaps between them: 3 * 40 = 120, not 2 * 40.
    EXPECT_EQ(a.length, 120);
    EXPECT_FLOAT_EQ(a.rootPath[2].x, 2.0f);
    EXPECT_FLOAT_EQ(a.rootPath[2].z, 20.0f);
    // Track 0 key 2 turns about z by 1 radian; track 1 key 0 about x by 0.5.
    EXPECT_NEAR(a.rotations[0 * 3 + 2].z, std::sin(0.5), 1e-6);
    // A quaternion holds the sine and cosine of half the angle, so a turn of 1 radian gives 0.5
    // here.
    EXPECT_NEAR(a.rotations[0 * 3 + 2].w, std::cos(0.5), 1e-6);
    EXPECT_NEAR(a.rotations[1 * 3 + 0].x, std::sin(0.25), 1e-6);
    // Key 1 of track 1 kept its zero angles, so its rotation is the identity.
    EXPECT_NEAR(a.rotations[1 * 3 + 1].w, 1.0, 1e-6);
    a.Free();
}

TEST_F(AnimationTest, RefusesMalformedFiles) {
    struct Case {
        const char* what;
        int32_t tracks, frameTime, frames;
        int trim;  // bytes cut off the end
    };
    const Case cases[] = {
        {"negative tracks", -1, 40, 3, 0},
        {"zero frame time", 2, 0, 3, 0},
        {"negative frame time", 2, -40, 3, 0},
        {"no keys", 2, 40, 0, 0},
        {"negative keys", 2, 40, -3, 0},
        {"one byte short", 2, 40, 3, 1},
        {"huge track count", 0x40000000, 40, 3, 0},
        {"huge key count", 2, 40, 0x7FFFFFFF, 0},
        {"overflowing length", 1, 0x7FFFFFFF, 2, 0},
    };
    // Still takes tracks, keys, frame time, but the file stores the frame time before the key
    // count, which is why the patches below go to offsets 0, 4 and 8.
    AnmFixture good = AnmFixture::Still(2, 3, 40);
    // Only the header changes; the body stays at 108 bytes. With 0x40000000 tracks and 3 keys, a
    // size computed in 32 bits would wrap to 12 + 36 = 48 and seem to fit. The overflowing length
    // case needs just 60 bytes, so its image is not too short.
    for (const Case& c : cases) {
        Bytes image = good.Image();
        std::memcpy(&image[0], &c.tracks, 4);
        std::memcpy(&image[4], &c.frameTime, 4);
        std::memcpy(&image[8], &c.frames, 4);
        image.resize(image.size() - size_t(c.trim));
        Animation a;
        EXPECT_FALSE(ParseAnimation(&a, image.data(), image.size())) << c.what;
        EXPECT_EQ(a.rotations, nullptr) << c.what;
        EXPECT_EQ(a.frameCount, 0) << c.what;
    }
    Animation a;
    EXPECT_FALSE(ParseAnimation(&a, nullptr, 0));
    // One byte less than the 12-byte header, so the counts cannot all be read.
    EXPECT_FALSE(ParseAnimation(&a, good.Image().data(), 11));
}

TEST_F(AnimationTest, LibraryLoadsEachNameOnceAndReleasesTheFile) {
    AddFile("walk.anm", AnmFixture::Still(1, 2, 33).Image());
    Animation* first = animationLibrary.Load("walk.anm");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fileCache.Find("walk.anm"), nullptr);  // parsed, then given back
    // The file has left the cache by now, so this answer comes from the library's own entry.
    EXPECT_EQ(animationLibrary.Load("walk.anm"), first);
    EXPECT_EQ(animationLibrary.Find("walk.anm"), first);
    EXPECT_EQ(animationLibrary.Find("WALK.anm"), nullptr);  // names compare exactly
    EXPECT_EQ(animationLibrary.count, 1);
}

// Add makes an entry from a name alone, so the library can be filled without any files.
TEST_F(AnimationTest, LibraryHoldsAtMost1023) {
    char name[32];
    for (int i = 0; i < AnimationLibrary::kMaxEntries; ++i) {
        std::snprintf(name, sizeof name, "a%d.anm", i);
        ASSERT_NE(animationLibrary.Add(name), nullptr);
    }
    EXPECT_EQ(animationLibrary.Add("one-too-many.anm"), nullptr);
    EXPECT_EQ(animationLibrary.count, 1023);
    // Loading a new name into the full library is a loading error, not a null.
    EXPECT_EXIT(animationLibrary.Load("one-too-many.anm"), testing::ExitedWithCode(1), "Can't load one-too-many.anm");
}

TEST_F(AnimationTest, MalformedOrMissingFileIsALoadingError) {
    // With no keys the image is just its 12-byte header, and the parser refuses a key count of
    // zero. EXPECT_EXIT runs each Load in a child process, so the exit does not end the test.
    AddFile("bad.anm", AnmFixture::Still(2, 0, 40).Image());
    EXPECT_EXIT(animationLibrary.Load("bad.anm"), testing::ExitedWithCode(1), "Can't load bad.anm");
    EXPECT_EXIT(animationLibrary.Load("missing.anm"), testing::ExitedWithCode(1), "Can't load missing.anm");
}

}  // namespace
