// Helpers over the game's key=value texts (Windows-1251 bytes, CR LF lines).
//
// A key is searched for as a plain substring anywhere in the text; the first occurrence
// wins, so "name=" is also found inside "levelname=". A single-line value runs from
// after the key to the next CR; a block value runs to the first CR that is followed two
// bytes later by another CR (the first blank line) and keeps its own line breaks. Every
// scan stops at the text's terminating zero and every copy is bounded by its buffer's
// capacity (a longer value is cut to fit).
#pragma once

#include <cstddef>

#include "core/math/math.h"

// Upper-cases a to z and the bytes 0xE0 to 0xFF (Windows-1251 lower-case Cyrillic).
void ToUpperInPlace(char* s);

// The position just after the first occurrence of key in text, or null.
const char* FindKey(const char* text, const char* key);

// The single-line value after key copied into buffer (at most capacity - 1 bytes, then a
// zero); the buffer is returned. When the key is absent the buffer becomes empty and null
// is returned.
char* GetTextValue(char* buffer, int capacity, const char* text, const char* key);
template <std::size_t N>
char* GetTextValue(char (&buffer)[N], const char* text, const char* key) {
    return GetTextValue(buffer, static_cast<int>(N), text, key);
}

// The block value after key (up to the first blank line) copied into buffer; empty when
// the key is absent.
void GetTextBlock(char* buffer, int capacity, const char* text, const char* key);
template <std::size_t N>
void GetTextBlock(char (&buffer)[N], const char* text, const char* key) {
    GetTextBlock(buffer, static_cast<int>(N), text, key);
}

// The value read through a 32-byte buffer, converted to a double and truncated toward
// zero; 0 when absent or empty. A number outside the int range is clamped to it.
int GetIntValue(const char* text, const char* key);
// The value read through a 32-byte buffer and converted; 0 when absent or empty.
float GetFloatValue(const char* text, const char* key);
// The value "(x,y,z)" read through a 64-byte buffer. Components that cannot be found
// (key absent, a missing comma or parenthesis) stay 0.
Vector3 GetVectorValue(const char* text, const char* key);

// The whole "tips.txt", zero-terminated; set by the start-up loader, null until then.
extern char* tipsText;

// The tip text of sign tip + 1 of level level + 1 in pack pack (pack counted from 0):
// "[pack%i]", then "[level%i]", then the block of "tip%i=", each searched from where the
// one before was found to the end of the text. Empty when any search fails.
void GetLevelTip(char* out, int capacity, const char* tipsText, int pack, int level, int tip);
template <std::size_t N>
void GetLevelTip(char (&out)[N], const char* tipsText, int pack, int level, int tip) {
    GetLevelTip(out, static_cast<int>(N), tipsText, pack, level, tip);
}
