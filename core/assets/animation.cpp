/*
 * Turns ".anm" bytes into animations and keeps them in a library that owns them and finds them by
 * name. Load returns an existing entry, or adds an empty named one and has ParseAnimation fill it.
 * The parser checks every count before it allocates, so a rejected file leaves the animation
 * empty.
 */
#include "core/assets/animation.h"

#include <cstring>

#include "core/assets/anm_format.h"
#include "core/assets/load_failure.h"
#include "core/resources/file_cache.h"
#include "core/resources/little_endian.h"
#include "core/resources/named_entries.h"

AnimationLibrary animationLibrary;

namespace {

using little_endian::ReadFloat;
using little_endian::ReadI32;

}  // namespace

// Can be called repeatedly, as the pointers are nulled. The name is kept, which Load needs because
// parsing frees the entry that Add has just named.
void Animation::Free() {
    delete[] rotations;
    delete[] rootPath;
    rotations = nullptr;
    rootPath = nullptr;
    trackCount = frameCount = frameTime = length = 0;
}

bool ParseAnimation(Animation* a, const unsigned char* bytes, size_t size) {
    a->Free();
    if (bytes == nullptr || size < anm_format::kHeaderSize) return false;
    int32_t tracks = ReadI32(bytes + anm_format::kTrackCountOffset);
    int32_t frameTime = ReadI32(bytes + anm_format::kFrameTimeOffset);
    int32_t frames = ReadI32(bytes + anm_format::kFrameCountOffset);
    if (tracks < 0 || tracks > anm_format::kMaxTracks) return false;
    if (frames <= 0 || frames > anm_format::kMaxFrames) return false;
    if (frameTime <= 0) return false;
    // The clock runs in ms as a float and a loop's length must fit an int.
    if (int64_t(frames) * frameTime > 0x3FFFFFFF) return false;
    // Two tracks of 10 frames need 12 + 120 + 240 = 372 bytes; extra bytes are ignored. The sum is
    // 64-bit because the largest accepted counts exceed 32 bits.
    if (anm_format::FileSize(uint64_t(tracks), uint64_t(frames)) > size) return false;

    a->trackCount = tracks;
    a->frameCount = frames;
    a->frameTime = frameTime;
    a->length = frames * frameTime;
    a->rootPath = new Vector3[frames];
    const unsigned char* p = bytes + anm_format::kHeaderSize;
    for (int k = 0; k < frames; ++k, p += anm_format::kVectorSize)
        a->rootPath[k] = Vector3(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8));
    const size_t keys = size_t(tracks) * size_t(frames);
    // Zero tracks is valid, and one spare element then keeps the array non-empty.
    a->rotations = new Quaternion[keys > 0 ? keys : 1];
    for (size_t e = 0; e < keys; ++e, p += anm_format::kVectorSize)
        a->rotations[e].FromEuler(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8));
    return true;
}

AnimationLibrary::~AnimationLibrary() { Clear(); }

Animation* AnimationLibrary::Find(const char* name) { return FindByName(entries, count, name); }

Animation* AnimationLibrary::Add(const char* name) { return AppendNamed(entries, count, kMaxEntries, name); }

Animation* AnimationLibrary::Load(const char* path) {
    if (Animation* found = Find(path)) return found;
    Animation* a = Add(path);
    if (a == nullptr) FailAssetLoad(path);
    ParseFileOrFail(a, path, ParseAnimation);
    return a;
}

// Pointers handed out earlier dangle after this. Free comes before delete because Animation has no
// destructor to release its arrays.
void AnimationLibrary::Clear() {
    for (int i = 0; i < count; ++i) {
        entries[i]->Free();
        delete entries[i];
        entries[i] = nullptr;
    }
    count = 0;
}
