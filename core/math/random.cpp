/*
 * Produces repeatable pseudo-random numbers by stepping byte indexes through a fixed table, and
 * fills the lookup table that FastSqrt reads. The game and decoration streams share the same draw
 * and scaling helpers but keep separate indexes, so drawing from one leaves the other's sequence
 * alone. A stream's whole state fits in one integer, and setting it back replays the same numbers.
 * InitMathTables has to run before FastSqrt gives useful results, since sqrtTable holds zeros
 * until then.
 */
#include "core/math/random.h"

#include <cmath>
#include <cstring>

const uint8_t randomTable[256] = {
    16,  28,  172, 31,  52,  188, 90,  233, 27,  19,  232, 89,  56,  157, 170, 155,
    130, 208, 45,  61,  228, 132, 115, 249, 215, 51,  102, 123, 152, 26,  150, 143,
    148, 179, 4,   223, 69,  224, 93,  5,   2,   63,  142, 169, 88,  85,  13,  190,
    244, 24,  230, 126, 222, 66,  47,  144, 37,  213, 73,  147, 241, 240, 86,  183,
    10,  159, 239, 82,  17,  203, 250, 55,  211, 74,  151, 77,  99,  236, 182, 231,
    140, 112, 146, 225, 116, 212, 18,  43,  251, 122, 50,  100, 202, 60,  107, 137,
    221, 192, 171, 156, 44,  238, 174, 205, 168, 235, 124, 194, 23,  70,  42,  95,
    176, 153, 84,  189, 245, 200, 30,  20,  254, 136, 247, 219, 14,  29,  175, 41,
    32,  255, 226, 65,  135, 22,  67,  72,  243, 252, 80,  0,   166, 181, 160, 33,
    185, 161, 204, 46,  76,  81,  248, 209, 128, 184, 229, 91,  237, 75,  83,  149,
    186, 141, 199, 253, 9,   68,  117, 64,  106, 3,   39,  6,   198, 134, 242, 214,
    218, 227, 21,  49,  36,  217, 92,  97,  180, 138, 164, 48,  154, 119, 38,  109,
    120, 127, 111, 165, 7,   87,  1,   94,  11,  196, 145, 114, 58,  195, 96,  121,
    110, 118, 12,  105, 113, 167, 101, 173, 210, 53,  187, 193, 34,  163, 8,   246,
    57,  158, 220, 131, 191, 62,  234, 139, 54,  162, 108, 178, 98,  197, 78,  133,
    129, 177, 125, 201, 206, 40,  35,  104, 15,  71,  59,  79,  207, 103, 25,  216,
};

uint32_t sqrtTable[65536];

namespace {

struct StreamState {
    uint8_t indexA = 0;
    uint8_t indexB = 0;
};

StreamState gameStream;
StreamState decorStream;
uint8_t byteIndex = 0;
StreamState savedStates[256];
int savedTop = 0;

// Both indexes advance before the read and wrap at 256, so the sequence repeats after 256 draws.
// From state 0 the first draw uses entries 1 and 3: 28 * 256 + 31 = 7199. Results span 0 to 65535.
inline int Draw(StreamState& s) {
    s.indexB = uint8_t(s.indexB + 1);
    s.indexA = uint8_t(s.indexA + 3);
    return randomTable[s.indexB] * 256 + randomTable[s.indexA];
}

inline void SetState(StreamState& st, int s) {
    st.indexB = uint8_t((s / 256) & 0xFF);
    st.indexA = uint8_t(s & 0xFF);
}

inline int GetState(const StreamState& st) { return st.indexB * 256 + st.indexA; }

inline int Mod(int r, int n) { return n > 0 ? r % n : 0; }

inline float Signed(int r, float x) { return (float(r) / 32768.0f) * x - x; }

}  // namespace

void SetRandomState(int s) { SetState(gameStream, s); }
int GetRandomState() { return GetState(gameStream); }
int RandomInt(int n) { return Mod(Draw(gameStream), n); }
float RandomSigned(float x) { return Signed(Draw(gameStream), x); }
float RandomFloat(float x) { return (float(Draw(gameStream)) * x) / 65536.0f; }

void PushRandomState() {
    savedStates[savedTop] = gameStream;
    if (savedTop < 255) ++savedTop;
}

void PopRandomState() {
    if (savedTop > 0) --savedTop;
    gameStream = savedStates[savedTop];
}

void SetDecorRandomState(int s) { SetState(decorStream, s); }
int GetDecorRandomState() { return GetState(decorStream); }
int DecorRandomInt(int n) { return Mod(Draw(decorStream), n); }
float DecorRandomSigned(float x) { return Signed(Draw(decorStream), x); }

void SetByteRandomState(int s) { byteIndex = uint8_t(s & 0xFF); }
int GetByteRandomState() { return byteIndex; }
// The step of 23 is odd, so the index visits all 256 entries before it repeats. From index 0,
// ByteRandom(10) reads entry 23, which is 249, and returns 9.
int ByteRandom(int n) {
    byteIndex = uint8_t(byteIndex + 23);
    return Mod(randomTable[byteIndex], n);
}

namespace {
uint32_t MantissaOfSqrt(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    float r = std::sqrt(f);
    uint32_t rb;
    std::memcpy(&rb, &r, 4);
    return rb & 0x007FFFFFu;
}
}  // namespace

void BuildSqrtTable() {
    for (uint32_t i = 0; i < 32768; ++i) {
        // FastSqrt's index keeps the lowest exponent bit as its top bit, so inputs from [1, 2)
        // land in the upper half and those from [2, 4) in the lower. For 4.0f the index is 32768,
        // whose mantissa is 0, and the halved exponent gives 2.0f.
        sqrtTable[32768 + i] = MantissaOfSqrt(0x3F800000u | (i << 8));
        sqrtTable[i] = MantissaOfSqrt(0x40000000u | (i << 8));
    }
}

void InitMathTables() { BuildSqrtTable(); }
