// The texture cache: every texture of the game is made here, from an image file found
// through the file cache or empty (render targets and textures the program fills), and is
// reached through a named entry. Names are compared exactly; the first match wins.
#pragma once

#include "platform/d3d8/d3d8.h"

struct TextureEntry {
  char name[128] = {};        // as the caller passed it, at most 127 characters
  int width = 0;              // size of the top level
  int height = 0;
  IDirect3DTexture8* texture = nullptr;
  unsigned char alphaTest = 0;     // the name holds ".tga" or ".TGA"
  unsigned char renderTarget = 0;  // made again after every device reset
  int format = 0;                  // the format given to Create
};

class TextureCache {
 public:
  static constexpr int kCapacity = 1024;
  static constexpr int kMaxEntries = kCapacity - 1;  // the last slot is never used

  TextureCache();
  virtual ~TextureCache();

  void ReleaseAll();
  TextureEntry* Find(const char* name);
  int Count() const { return count; }
  TextureEntry* Load(const char* name);
  TextureEntry* LoadEx(const char* name, bool required);
  TextureEntry* Create(const char* name, int width, int height, int format, bool renderTarget);
  TextureEntry* AddEntry(const char* name);
  void Remove(TextureEntry* entry);
  void RemoveByName(const char* name);
  void ReleaseRenderTargets();
  void RecreateRenderTargets();

  TextureEntry* entries[kCapacity] = {};
  int count = 0;
};

extern TextureCache textureCache;
