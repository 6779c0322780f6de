// The texture cache on the null backend: identity by exact name, alpha-tested names,
// removal, empty textures, a full cache and missing images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "tests/render/image_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

// Adds one small image that the tests can serve under any name. The base SetUp has to run first,
// since it starts the device.
class TextureCacheTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    image = SolidBmp(3, 5, 10, 20, 30);
  }
  // Puts the test image into the file cache under a name.
  void AddImage(const char* name) { AddFile(name, image); }
  // The format for textures that tests create directly, taken from the display mode in use at the
  // time of the call.
  int Rt() const { return currentDisplayMode.renderTargetFormat; }
  // The file cache only borrows these bytes, so the vector must not be changed or resized while an
  // entry points at it.
  std::vector<unsigned char> image;
};

TEST_F(TextureCacheTest, SameNameIsOneEntryAndCaseMatters) {
  AddImage("grass.bmp");
  // Texture counts are compared with a starting value, so the test does not depend on what else is
  // alive on the device.
  const int before = d3d8Counters.liveTextures;
  TextureEntry* a = textureCache.Load("grass.bmp");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(textureCache.Load("grass.bmp"), a);
  EXPECT_EQ(d3d8Counters.liveTextures, before + 1);
  // The file cache finds the bytes in any case; the texture cache keeps the names apart.
  TextureEntry* b = textureCache.Load("GRASS.bmp");
  EXPECT_NE(b, a);
  EXPECT_EQ(textureCache.Count(), 2);
  EXPECT_STREQ(a->name, "grass.bmp");
  // The loader fits the size up to powers of two.
  EXPECT_EQ(a->width, 4);
  // The image is 3 x 5: 3 goes up to 4 and 5 up to 8.
  EXPECT_EQ(a->height, 8);
  EXPECT_EQ(a->renderTarget, 0);
}

// The flag is set when ".tga" or ".TGA" occurs anywhere in the name, which is why "leaf.tga.bmp"
// has it. A mixed spelling such as ".Tga" does not count.
TEST_F(TextureCacheTest, AlphaTestFollowsTheName) {
  struct Case {
    const char* name;
    unsigned char alphaTest;
  } cases[] = {
      {"leaf.tga", 1}, {"LEAF.TGA", 1}, {"leaf.Tga", 0}, {"leaf.tga.bmp", 1}, {"leaf.bmp", 0},
  };
  // The bytes are a BMP whatever the name says: the flag comes from the name alone.
  for (const Case& c : cases) {
    AddImage(c.name);
    TextureEntry* e = textureCache.Load(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->alphaTest, c.alphaTest) << c.name;
  }
}

TEST_F(TextureCacheTest, RemoveClosesTheGapInOrder) {
  const char* names[5] = {"t0", "t1", "t2", "t3", "t4"};
  TextureEntry* entries[5];
  for (int i = 0; i < 5; ++i) {
    entries[i] = textureCache.Create(names[i], 16, 16, Rt(), false);
    ASSERT_NE(entries[i], nullptr);
  }
  // Taken after the five creations, so the removal must show as exactly one texture less.
  const int live = d3d8Counters.liveTextures;
  textureCache.Remove(entries[2]);
  EXPECT_EQ(textureCache.Count(), 4);
  EXPECT_EQ(d3d8Counters.liveTextures, live - 1);
  EXPECT_EQ(textureCache.Find("t2"), nullptr);
  // Maps each slot to the entry it should now hold: slot 2 holds t3 and slot 3 holds t4. Moving
  // the last entry into the gap would give 0, 1, 4, 3 and fail.
  const int order[4] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(textureCache.entries[i], entries[order[i]]);
    EXPECT_EQ(textureCache.Find(names[order[i]]), entries[order[i]]);
  }
  TextureEntry stranger;
  textureCache.Remove(&stranger);  // not in the cache: ignored
  textureCache.Remove(nullptr);
  EXPECT_EQ(textureCache.Count(), 4);
  // "t4" goes and "missing" changes nothing, so the count falls by one, from 4 to 3.
  textureCache.RemoveByName("t4");
  textureCache.RemoveByName("missing");
  EXPECT_EQ(textureCache.Count(), 3);
}

TEST_F(TextureCacheTest, CreateReturnsAnExistingNameWhateverItsSize) {
  TextureEntry* a = textureCache.Create("lightmap", 512, 512, Rt(), true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->renderTarget, 1);
  EXPECT_EQ(a->format, Rt());
  EXPECT_EQ(a->alphaTest, 0);
  // The name alone decides: neither the other size nor the missing render target flag makes a new
  // texture, and the entry keeps its width of 512.
  EXPECT_EQ(textureCache.Create("lightmap", 128, 64, Rt(), false), a);
  EXPECT_EQ(a->width, 512);
  D3DSURFACE_DESC desc;
  a->texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFORMAT(Rt()));
  // Direct3D 8 allows render targets only in the default pool. Ordinary textures, checked below,
  // go to the managed pool, which the runtime can restore after a device reset.
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(a->texture->GetLevelCount(), 1u);
  TextureEntry* m = textureCache.Create("managed_shadow", 128, 128, Rt(), false);
  m->texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
}

TEST_F(TextureCacheTest, CreateFailureIsReportedAndGivesNull) {
  // Zero creations are left before the null backend fails, so the very next one does.
  nullD3D8.texturesBeforeFailure = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(textureCache.Create("lightmap", 512, 512, Rt(), true), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Couldn't create texture: lightmap"), std::string::npos);
  EXPECT_NE(err.find("Init error"), std::string::npos);
  // The failed creation must not leave an entry behind, or a later Create of this name would find
  // it.
  EXPECT_EQ(textureCache.Count(), 0);
}

TEST_F(TextureCacheTest, OptionalImageMissingOrBrokenGivesNull) {
  const int live = d3d8Counters.liveTextures;
  testing::internal::CaptureStderr();
  // Passing false makes the image optional: a failure gives null instead of stopping the program.
  EXPECT_EQ(textureCache.LoadEx("no_such_preview.jpg", false), nullptr);
  // 64 equal bytes that are no image, so the file is found but cannot be decoded.
  std::vector<unsigned char> junk(64, 0x5A);
  AddFile("junk.jpg", junk);
  EXPECT_EQ(textureCache.LoadEx("junk.jpg", false), nullptr);
  // Both optional failures, the missing file and the undecodable one, must be silent.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(textureCache.Count(), 0);
  EXPECT_EQ(d3d8Counters.liveTextures, live);
}

TEST_F(TextureCacheTest, FullCache) {
  // Fills the table with bare entries that have no texture, so the live texture counts below are
  // not disturbed.
  for (int i = 0; i < TextureCache::kMaxEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "e%d", i);
    ASSERT_NE(textureCache.AddEntry(name), nullptr);
  }
  EXPECT_EQ(textureCache.AddEntry("one more"), nullptr);
  EXPECT_EQ(textureCache.Count(), 1023);

  // An optional load that made a texture gives it back when there is no room for it.
  AddImage("preview.bmp");
  const int live = d3d8Counters.liveTextures;
  EXPECT_EQ(textureCache.LoadEx("preview.bmp", false), nullptr);
  // The texture has no entry to own it, so the load itself must release it or it would leak.
  EXPECT_EQ(d3d8Counters.liveTextures, live);

  testing::internal::CaptureStderr();
  EXPECT_EQ(textureCache.Create("lightmap", 64, 64, Rt(), true), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't create texture: lightmap"),
            std::string::npos);
  // Create has the same duty: no texture may stay alive when its entry is refused.
  EXPECT_EQ(d3d8Counters.liveTextures, live);

  // A required load has no null result to fall back on, so a full cache ends the program. That
  // happens in a child process.
  EXPECT_EXIT(textureCache.Load("preview.bmp"), testing::ExitedWithCode(1),
              "Couldn't load texture: preview.bmp");
}

using TextureCacheDeathTest = TextureCacheTest;

// Load is for images the program cannot do without. It names the file on standard error and exits
// with code 1, where LoadEx with false returns null.
TEST_F(TextureCacheDeathTest, MissingRequiredImageStopsTheProgram) {
  EXPECT_EXIT(textureCache.Load("missing.jpg"), testing::ExitedWithCode(1),
              "Couldn't load texture: missing.jpg");
}

}  // namespace
