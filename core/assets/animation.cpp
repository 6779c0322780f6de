#include "core/assets/animation.h"

#include <cstring>

#include "core/assets/anm_format.h"
#include "core/assets/load_failure.h"
#include "core/resources/file_cache.h"
#include "core/resources/little_endian.h"

AnimationLibrary animationLibrary;

namespace {

using little_endian::ReadFloat;
using little_endian::ReadI32;

}  // namespace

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
    a->rotations = new Quaternion[keys > 0 ? keys : 1];
    for (size_t e = 0; e < keys; ++e, p += anm_format::kVectorSize)
        a->rotations[e].FromEuler(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8));
    return true;
}

AnimationLibrary::~AnimationLibrary() { Clear(); }

Animation* AnimationLibrary::Find(const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(entries[i]->name, name) == 0) return entries[i];
    return nullptr;
}

Animation* AnimationLibrary::Add(const char* name) {
    if (count >= kMaxEntries) return nullptr;
    if (std::strlen(name) >= sizeof(Animation::name)) return nullptr;
    Animation* a = new Animation;
    std::strcpy(a->name, name);
    entries[count++] = a;
    return a;
}

Animation* AnimationLibrary::Load(const char* path) {
    if (Animation* found = Find(path)) return found;
    Animation* a = Add(path);
    if (a == nullptr) FailAssetLoad(path);
    int size = 0;
    unsigned char* bytes = fileCache.Load(path, &size, true);
    bool ok = ParseAnimation(a, bytes, size > 0 ? size_t(size) : 0);
    fileCache.Release(bytes);
    if (!ok) FailAssetLoad(path);
    return a;
}

void AnimationLibrary::Clear() {
    for (int i = 0; i < count; ++i) {
        entries[i]->Free();
        delete entries[i];
        entries[i] = nullptr;
    }
    count = 0;
}
