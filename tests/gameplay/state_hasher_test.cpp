// The state hash's FNV-1a against the plain loop over the same bytes: the hasher takes zero
// runs and held-back multiplications in one step, and must still give the plain value for
// every mix of byte strings, integers, floats and zero runs, including runs past each of its
// power tables (256, 65,536 and 16,777,216 bytes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "world/gameplay/state_hasher.h"

namespace {

using state_hash::StateHasher;

uint64_t PlainFnv(uint64_t seed, const std::vector<unsigned char>& bytes) {
    uint64_t h = seed;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Feeds the hasher and keeps the bytes the plain loop would see.
struct Both {
    StateHasher hasher{0xcbf29ce484222325ull};
    std::vector<unsigned char> bytes;

    void Bytes(const std::vector<unsigned char>& b) {
        hasher.Bytes(b.data(), b.size());
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    void Int(int64_t v) {
        hasher.Int(v);
        unsigned char b[8];
        std::memcpy(b, &v, 8);
        bytes.insert(bytes.end(), b, b + 8);
    }
    void Float(float f) {
        hasher.Float(f);
        unsigned char b[4];
        std::memcpy(b, &f, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    void Zeros(size_t n) {
        hasher.Zeros(n);
        bytes.insert(bytes.end(), n, 0);
    }
    void Check() {
        ASSERT_EQ(hasher.Value(), PlainFnv(0xcbf29ce484222325ull, bytes)) << bytes.size() << " bytes";
    }
};

TEST(StateHasherTest, EqualsPlainFnvOnEdgeValues) {
    Both h;
    h.Check();  // the seed alone
    const int64_t ints[] = {0, 1, -1, 255, 256, 0x7F00, int64_t(1) << 40, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max()};
    for (int64_t v : ints) {
        h.Int(v);
        h.Check();
    }
    const float floats[] = {0.0f, -0.0f, 1.0f, -2.5f, 1e-40f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float f : floats) {
        h.Float(f);
        h.Check();
    }
    // Zero runs on each side of the tables' edges, alone and inside byte strings.
    const size_t runs[] = {1, 7, 8, 63, 64, 65, 255, 256, 257, 65535, 65536, 65537, 300000, (size_t(1) << 24) + 5};
    for (size_t n : runs) {
        SCOPED_TRACE(n);
        h.Zeros(n);
        h.Check();
        std::vector<unsigned char> b(n + 3, 0);
        b[0] = 9;
        b[n + 2] = 1;
        h.Bytes(b);
        h.Check();
    }
}

TEST(StateHasherTest, EqualsPlainFnvOnRandomMixes) {
    std::mt19937 random(12345);
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        Both h;
        const int steps = int(random() % 40);
        for (int s = 0; s < steps; ++s) {
            switch (random() % 4) {
                case 0: {
                    // Mostly zero bytes with a few set, in lengths around the 8- and 64-byte steps.
                    std::vector<unsigned char> b(random() % 200);
                    for (auto& c : b)
                        if (random() % 6 == 0) c = static_cast<unsigned char>(random());
                    h.Bytes(b);
                    break;
                }
                case 1: h.Int(int64_t(random() % 3 == 0 ? random() : random() % 300) - 100); break;
                case 2: h.Float(float(int(random() % 2000) - 1000) / 8.0f); break;
                default: h.Zeros(random() % 1000); break;
            }
        }
        h.Check();
    }
}

}  // namespace
