// Deterministic random streams driven by one fixed permutation table, and the
// table-driven square root used for every vector length.
//
// Game stream: drawn by the tick (saved and restored around each tick) and by
// render-side effects. Decoration stream: reseeded with a fixed value before each
// use so patterns repeat every frame. Byte stream: small integers for creature
// behaviour, used only inside ticks.
#pragma once

#include <cstdint>

// The 256-byte permutation of 0..255 that drives every stream. Recordings replay
// correctly only with exactly these values.
extern const uint8_t randomTable[256];

// Game stream. A state travels as one integer s = indexB * 256 + indexA.
void SetRandomState(int s);
int GetRandomState();
int RandomInt(int n);          // r mod n, 0 .. n-1 (n > 0; n <= 0 gives 0)
float RandomSigned(float x);   // (r / 32768) * x - x, in [-x, x)
float RandomFloat(float x);    // (r * x) / 65536, in [0, x)
void PushRandomState();        // saves the game stream; the top stays at most 255
void PopRandomState();         // restores the game stream; the top stays at least 0

// Decoration stream: the same formulas on its own pair of indexes.
void SetDecorRandomState(int s);
int GetDecorRandomState();
int DecorRandomInt(int n);
float DecorRandomSigned(float x);

// Byte stream: index advances by 23, result randomTable[index] mod n.
void SetByteRandomState(int s);
int GetByteRandomState();
int ByteRandom(int n);

// Square root table: 65536 entries, each the 23 mantissa bits of a square root.
extern uint32_t sqrtTable[65536];

// Fills the square root table. Called first thing at start-up (and by any test
// that needs lengths).
void InitMathTables();
void BuildSqrtTable();

// Table square root of a non-negative float, accurate to about 15 mantissa bits.
inline float FastSqrt(float x) {
    uint32_t b;
    __builtin_memcpy(&b, &x, 4);
    if (b == 0) return 0.0f;
    uint32_t r = ((((b - 0x3F800000u) >> 1) + 0x3F800000u) & 0x7F800000u) | sqrtTable[(b >> 8) & 0xFFFFu];
    float f;
    __builtin_memcpy(&f, &r, 4);
    return f;
}
