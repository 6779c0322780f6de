#include "core/resources/keyvalue.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void ToUpperInPlace(char* s) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(s); *p; ++p) {
        if ((*p >= 'a' && *p <= 'z') || *p >= 0xE0) *p = static_cast<unsigned char>(*p - 32);
    }
}

// The number at s read as a plain decimal: leading blanks skipped, then an optional sign,
// digits with an optional point and an optional exponent; the reading stops at the first
// byte that cannot belong to such a number, and no digit at all gives 0. Hexadecimal
// forms, "inf" and "nan" are not numbers here, so a value never becomes one of them.
static double ReadDecimal(const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') ++s;
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, ++digits;
    }
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            p = e;
        }
    }
    char number[80];
    size_t n = static_cast<size_t>(p - s);
    if (n > sizeof number - 1) n = sizeof number - 1;  // values come from 64-byte buffers
    std::memcpy(number, s, n);
    number[n] = 0;
    return std::strtod(number, nullptr);
}

const char* FindKey(const char* text, const char* key) {
    if (!text || !key || !*key) return nullptr;
    const char* at = std::strstr(text, key);
    return at ? at + std::strlen(key) : nullptr;
}

char* GetTextValue(char* buffer, int capacity, const char* text, const char* key) {
    if (capacity <= 0) return nullptr;
    buffer[0] = 0;
    const char* p = FindKey(text, key);
    if (!p) return nullptr;
    int n = 0;
    while (p[n] && p[n] != '\r' && n < capacity - 1) {
        buffer[n] = p[n];
        ++n;
    }
    buffer[n] = 0;
    return buffer;
}

// Copies the block at p (up to the first CR followed two bytes later by a CR).
static void CopyBlock(char* buffer, int capacity, const char* p) {
    int n = 0;
    while (p[n] && n < capacity - 1) {
        if (p[n] == '\r' && p[n + 1] != 0 && p[n + 2] == '\r') break;
        buffer[n] = p[n];
        ++n;
    }
    buffer[n] = 0;
}

void GetTextBlock(char* buffer, int capacity, const char* text, const char* key) {
    if (capacity <= 0) return;
    buffer[0] = 0;
    const char* p = FindKey(text, key);
    if (p) CopyBlock(buffer, capacity, p);
}

int GetIntValue(const char* text, const char* key) {
    char buffer[32];
    if (!GetTextValue(buffer, text, key) || !buffer[0]) return 0;
    double d = ReadDecimal(buffer);
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);  // truncates toward zero
}

float GetFloatValue(const char* text, const char* key) {
    char buffer[32];
    if (!GetTextValue(buffer, text, key) || !buffer[0]) return 0.0f;
    return static_cast<float>(ReadDecimal(buffer));
}

Vector3 GetVectorValue(const char* text, const char* key) {
    Vector3 v;
    char buffer[64];
    if (!GetTextValue(buffer, text, key) || !buffer[0]) return v;
    char* x = buffer + 1;  // after the opening parenthesis
    char* comma1 = std::strchr(x, ',');
    if (!comma1) return v;
    *comma1 = 0;
    v.x = static_cast<float>(ReadDecimal(x));
    char* y = comma1 + 1;
    char* comma2 = std::strchr(y, ',');
    if (!comma2) return v;
    *comma2 = 0;
    v.y = static_cast<float>(ReadDecimal(y));
    char* z = comma2 + 1;
    char* close = std::strchr(z, ')');
    if (!close) return v;
    *close = 0;
    v.z = static_cast<float>(ReadDecimal(z));
    return v;
}

char* tipsText = nullptr;

void GetLevelTip(char* out, int capacity, const char* tipsText, int pack, int level, int tip) {
    if (capacity <= 0) return;
    out[0] = 0;
    char key[48];
    std::snprintf(key, sizeof key, "[pack%i]", pack);
    const char* p = FindKey(tipsText, key);
    if (!p) return;
    std::snprintf(key, sizeof key, "[level%i]", level + 1);
    p = FindKey(p, key);
    if (!p) return;
    std::snprintf(key, sizeof key, "tip%i=", tip + 1);
    p = FindKey(p, key);
    if (!p) return;
    CopyBlock(out, capacity, p);
}
