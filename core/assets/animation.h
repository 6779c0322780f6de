// Skeletal animations read from ".anm" files, and the library that loads each file
// once and shares it between every character that plays it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/math.h"

struct Animation {
    char name[32] = {};          // the file name it was loaded under
    int32_t trackCount = 0;      // T; track t drives bone t
    int32_t frameCount = 0;      // K
    int32_t frameTime = 0;       // ms from one key frame to the next
    int32_t length = 0;          // K x frameTime, one loop in ms
    Quaternion* rotations = nullptr;  // T x K, track-major: element t * K + k
    Vector3* rootPath = nullptr;      // K root offsets

    // Frees the arrays and empties the counts.
    void Free();
};

// Fills the animation from ".anm" bytes. False, with the animation left empty, when a
// count is negative or out of bounds, the frame time or key-frame count is not
// positive, or the file is shorter than its counts say.
bool ParseAnimation(Animation* animation, const unsigned char* bytes, size_t size);

class AnimationLibrary {
public:
    static constexpr int kCapacity = 1024;
    static constexpr int kMaxEntries = kCapacity - 1;  // the last slot is never used

    AnimationLibrary() = default;
    virtual ~AnimationLibrary();

    // The animation of this name, loaded on first use. A missing or malformed file, or
    // a full library, stops the program with the loading error. Never null.
    Animation* Load(const char* path);
    Animation* Find(const char* name);
    // A new empty animation carrying the name, or null when the library is full or the
    // name does not fit.
    Animation* Add(const char* name);
    void Clear();

    int32_t count = 0;
    Animation* entries[kCapacity] = {};
};

extern AnimationLibrary animationLibrary;
