// FNV-1a (64-bit) as the state hash feeds it: byte strings, integers as their eight bytes,
// floats as the four bytes of their bits, all as memory holds them. The value is byte for
// byte that of the plain FNV-1a loop; it is only reached with fewer multiplications.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/math/math.h"

namespace state_hash {

inline constexpr uint64_t kPrime = 0x100000001b3ull;

// kPrime to the power n (modulo 2^64): a zero byte leaves FNV-1a's xor as it was, so a run
// of n zero bytes is one multiplication by this. Three tables of 256 powers cover n below
// 2^24 with at most three multiplications; longer runs square their way up.
struct PrimePowerTables {
    uint64_t p[3][256];
};

constexpr PrimePowerTables MakePrimePowerTables() {
    PrimePowerTables t{};
    uint64_t base = kPrime;
    for (auto& table : t.p) {
        table[0] = 1;
        for (int i = 1; i < 256; ++i) table[i] = table[i - 1] * base;
        base = table[255] * base;  // base^256
    }
    return t;
}

inline constexpr PrimePowerTables primePowers = MakePrimePowerTables();

inline uint64_t PrimePower(uint64_t n) {
    if (n < 256) return primePowers.p[0][n];
    if (n < (1u << 24))
        return primePowers.p[0][n & 255] * primePowers.p[1][(n >> 8) & 255] * primePowers.p[2][n >> 16];
    uint64_t result = 1, base = kPrime;
    for (; n; n >>= 1, base *= base)
        if (n & 1) result *= base;
    return result;
}

// FNV-1a, byte for byte the same value. The multiplication by kPrime that follows each
// byte's xor is held back and taken together with the zero bytes after it (one
// multiplication by kPrime^(1 + zeros) when the next non-zero byte or the value is wanted),
// so a small integer costs one multiplication and runs of zero bytes (most of the grid and
// the heat) cost none while they are counted.
class StateHasher {
public:
    explicit StateHasher(uint64_t seed) : value(seed) {}

    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        while (i < size) {
            if (size - i >= 64 && AllZero64(p + i)) {
                pending += 64;
                i += 64;
                continue;
            }
            if (size - i >= 8) {
                uint64_t word;
                std::memcpy(&word, p + i, sizeof word);
                if (word == 0) {
                    pending += 8;
                    i += 8;
                    continue;
                }
            }
            if (p[i] == 0) ++pending;
            else Byte(p[i]);
            ++i;
        }
    }
    void Int(int64_t v) { Word(uint64_t(v), sizeof v); }
    // n zero bytes.
    void Zeros(uint64_t n) { pending += n; }
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Word(bits, sizeof bits);
    }
    void Vec(const Vector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }

    uint64_t Value() const { return value * PrimePower(pending); }

private:
    static bool AllZero64(const unsigned char* p) {
        uint64_t w[8];
        std::memcpy(w, p, sizeof w);
        return ((w[0] | w[1]) | (w[2] | w[3]) | (w[4] | w[5]) | (w[6] | w[7])) == 0;
    }

    // A non-zero byte: the held-back multiplications first, then its xor.
    void Byte(uint64_t b) {
        value = (pending == 1 ? value * kPrime : value * PrimePower(pending)) ^ b;
        pending = 1;
    }

    // The `size` bytes of w as memory holds them: on a little-endian machine the bytes from
    // the lowest up to the highest non-zero one one by one, the zero bytes above counted.
    void Word(uint64_t w, size_t size) {
        if constexpr (std::endian::native != std::endian::little) {
            Bytes(reinterpret_cast<const unsigned char*>(&w) + (sizeof w - size), size);
            return;
        }
        if (w == 0) {
            pending += size;
            return;
        }
        const size_t used = sizeof w - size_t(__builtin_clzll(w)) / 8;
        Byte(w & 0xFF);
        for (size_t i = 1; i < used; ++i) {
            value = (value * kPrime) ^ ((w >> (8 * i)) & 0xFF);
        }
        pending += size - used;
    }

    // The value of FNV-1a so far is value x kPrime^pending: pending counts the byte
    // multiplication held back (1 after a non-zero byte, 0 at the seed) and the zero bytes
    // since.
    uint64_t value;
    uint64_t pending = 0;
};

}  // namespace state_hash
