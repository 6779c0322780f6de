// Feeds arbitrary texts to the key=value readers. The first line of the input is taken
// as an extra key; every reader must stay inside the text and inside its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/resources/keyvalue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\n');
    std::string key = cut == std::string::npos ? std::string("name=") : input.substr(0, cut);
    if (key.find('\0') != std::string::npos || key.empty()) key = "tip1=";
    // A text in a buffer of exactly its length plus the zero, so ASan sees any overrun.
    char* text = static_cast<char*>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = 0;

    const char* keys[] = {key.c_str(), "name=", "numpack=", "sun=", "tip1=", "="};
    for (const char* k : keys) {
        char small[8], line[64];
        GetTextValue(small, text, k);
        GetTextValue(line, text, k);
        if (std::strlen(small) >= sizeof small || std::strlen(line) >= sizeof line) std::abort();
        char block[40];
        GetTextBlock(block, text, k);
        if (std::strlen(block) >= sizeof block) std::abort();
        (void)GetIntValue(text, k);
        (void)GetFloatValue(text, k);
        (void)GetVectorValue(text, k);
    }
    int pack = size > 0 ? data[0] % 20 - 2 : 0;
    int level = size > 1 ? data[1] % 30 - 2 : 0;
    int tip = size > 2 ? data[2] % 15 : 0;
    char tipText[48];
    GetLevelTip(tipText, text, pack, level, tip);
    if (std::strlen(tipText) >= sizeof tipText) std::abort();
    ToUpperInPlace(text);
    std::free(text);
    return 0;
}
