// The texture cache.
#include "core/resources/texture_cache.h"

#include <cstdio>
#include <cstring>

#include "core/render/device.h"
#include "core/render/device_window.h"
#include "core/resources/file_cache.h"
#include "core/resources/named_entries.h"
#include "platform/d3dx/d3dx8.h"
#include "platform/system/files.h"

TextureCache textureCache;

namespace {

// Looks for the extension anywhere in the name and in two spellings only: "leaf.tga" and
// "leaf.tga.bak" match, "leaf.Tga" does not.
bool IsAlphaTestedName(const char* name) {
  return std::strstr(name, ".tga") != nullptr || std::strstr(name, ".TGA") != nullptr;
}

void ShowTextureMessage(const char* format, const char* name, const char* caption) {
  char text[300];
  std::snprintf(text, sizeof text, format, name);
  ShowDeviceMessage(text, caption);
}

// A one-level texture in the display mode's render-target format.
IDirect3DTexture8* MakeEmptyTexture(int width, int height, bool renderTarget) {
  // Without a device or with an empty size there is nothing to create; callers treat null as the
  // failure sign.
  if (!d3dDevice || width <= 0 || height <= 0) return nullptr;
  IDirect3DTexture8* texture = nullptr;
  // Direct3D accepts render targets only in the default pool, whose textures must be released
  // before a device reset. Managed textures survive a reset, which is why only render targets are
  // released and made again below.
  HRESULT hr = d3dDevice->CreateTexture(
      width, height, 1, renderTarget ? D3DUSAGE_RENDERTARGET : 0,
      static_cast<D3DFORMAT>(currentDisplayMode.renderTargetFormat),
      renderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture);
  if (FAILED(hr)) return nullptr;
  return texture;
}

}  // namespace

TextureCache::TextureCache() : count(0) {}

TextureCache::~TextureCache() { ReleaseAll(); }

// Frees the entries as well as their textures, so every TextureEntry pointer handed out earlier
// becomes invalid. A second call finds count at 0 and does nothing.
void TextureCache::ReleaseAll() {
  for (int i = 0; i < count; ++i) {
    if (entries[i]->texture) entries[i]->texture->Release();
    delete entries[i];
    entries[i] = nullptr;
  }
  count = 0;
}

TextureEntry* TextureCache::Find(const char* name) { return FindByName(entries, count, name); }

TextureEntry* TextureCache::Load(const char* name) { return LoadEx(name, true); }

// A name already cached returns its entry without touching the file. Otherwise a missing file, a
// missing device, a failed decode and a full cache all end in a null entry, and `required` decides
// between returning null and ending the program.
TextureEntry* TextureCache::LoadEx(const char* name, bool required) {
  if (TextureEntry* found = Find(name)) return found;

  IDirect3DTexture8* texture = nullptr;
  int size = 0;
  unsigned char* bytes = fileCache.Load(name, &size, false);
  if (bytes && d3dDevice &&
      FAILED(D3DXCreateTextureFromFileInMemory(d3dDevice, bytes, size, &texture)))
    texture = nullptr;

  // The entry is added only once the texture exists, so a failed load leaves no empty entry for a
  // later Find to return.
  TextureEntry* entry = texture ? AddEntry(name) : nullptr;
  if (!entry) {
    // A texture made for a full cache is given back rather than leaked.
    if (texture) texture->Release();
    if (!required) return nullptr;
    // Ends at once, as every fatal loading error does: no destructor runs while the tick
    // thread may still be alive.
    char text[300];
    std::snprintf(text, sizeof text, "Couldn't load texture: %s", name);
    FatalMessage("Loading error", text);
  }

  // From here on both pointers are used unchecked, which relies on FatalMessage not returning.
  entry->texture = texture;
  D3DSURFACE_DESC desc;
  std::memset(&desc, 0, sizeof desc);
  // The size is read back from the texture because D3DX may have scaled the image while creating
  // it.
  texture->GetLevelDesc(0, &desc);
  entry->width = static_cast<int>(desc.Width);
  entry->height = static_cast<int>(desc.Height);
  entry->alphaTest = IsAlphaTestedName(name) ? 1 : 0;
  entry->renderTarget = 0;
  return entry;
}

TextureEntry* TextureCache::Create(const char* name, int width, int height, int format,
                                   bool renderTarget) {
  // An existing entry is returned as it is, even if its size or kind differs from what is asked
  // for now.
  if (TextureEntry* found = Find(name)) return found;
  IDirect3DTexture8* texture = MakeEmptyTexture(width, height, renderTarget);
  TextureEntry* entry = texture ? AddEntry(name) : nullptr;
  if (!entry) {
    if (texture) texture->Release();
    ShowTextureMessage("Couldn't create texture: %s", name, "Init error");
    return nullptr;
  }
  entry->texture = texture;
  entry->width = width;
  entry->height = height;
  // Only recorded: the texture itself was made in the display mode's render-target format.
  entry->format = format;
  entry->renderTarget = renderTarget ? 1 : 0;
  return entry;
}

// Does not look for an existing entry of the same name; LoadEx and Create call Find first to avoid
// duplicates.
TextureEntry* TextureCache::AddEntry(const char* name) {
  if (count >= kMaxEntries) return nullptr;
  TextureEntry* entry = new TextureEntry();
  std::snprintf(entry->name, sizeof entry->name, "%s", name ? name : "");
  entries[count++] = entry;
  return entry;
}

// Deletes the entry, so the caller's pointer is dead afterwards. A pointer that is not in the
// array is ignored and nothing is freed.
void TextureCache::Remove(TextureEntry* entry) {
  if (!entry) return;
  for (int i = 0; i < count; ++i) {
    if (entries[i] != entry) continue;
    if (entry->texture) entry->texture->Release();
    delete entry;
    // Closes the gap and keeps the order, since every scan expects slots 0 to count - 1 to be
    // filled. With five entries, removing index 2 moves 3 and 4 down, clears slot 4 and leaves
    // count at 4.
    for (int j = i + 1; j < count; ++j) entries[j - 1] = entries[j];
    entries[--count] = nullptr;
    return;
  }
}

void TextureCache::RemoveByName(const char* name) {
  if (TextureEntry* entry = Find(name)) Remove(entry);
}

// The first half of a device reset, with RecreateRenderTargets as the second. The entries stay, so
// pointers to them remain valid throughout.
void TextureCache::ReleaseRenderTargets() {
  for (int i = 0; i < count; ++i) {
    TextureEntry* entry = entries[i];
    if (!entry->renderTarget || !entry->texture) continue;
    entry->texture->Release();
    // Cleared so that nothing binds or releases the old texture again.
    entry->texture = nullptr;
  }
}

void TextureCache::RecreateRenderTargets() {
  for (int i = 0; i < count; ++i) {
    TextureEntry* entry = entries[i];
    if (!entry->renderTarget) continue;
    // Covers a call made without ReleaseRenderTargets before it; the old texture would otherwise
    // leak.
    if (entry->texture) {
      entry->texture->Release();
      entry->texture = nullptr;
    }
    // The cap applies to a local copy. On a 480-line display a 512-high entry gets a 256-high
    // texture, but entry->height stays 512, so a later reset to a taller mode restores the full
    // height.
    int height = entry->height;
    if (currentDisplayMode.height < 512 && height > 256) height = 256;
    // On failure the entry keeps no texture: binding it unbinds, targeting it is skipped.
    entry->texture = MakeEmptyTexture(entry->width, height, true);
  }
}
