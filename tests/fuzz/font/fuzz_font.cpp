// Feeds arbitrary bytes to the font metrics reader, and the bytes after the metrics
// as a text to measure, wrap and lay out with them: the reader must accept or refuse
// them, and wrapping must end, stay inside its buffer and keep it terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ui/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int n = 0;
    float advance[256];
    uint8_t cell[256];
    if (!ParseFontMetrics(data, size, n, advance, cell)) return 0;
    if (n < 1 || n > 512) std::abort();
    std::memcpy(glyphAdvance, advance, sizeof advance);
    std::memcpy(glyphCell, cell, sizeof cell);
    fontCellsPerRow = n;
    // The rest: a wrap width byte, then the text.
    size_t rest = size - kFontFileSize;
    if (rest == 0) return 0;
    float width = static_cast<float>(data[kFontFileSize]) * 4.0f;
    std::vector<char> text(data + kFontFileSize + 1, data + size);
    text.push_back(0);
    float h = WrapUiText(width, text.data(), 10.0f);
    if (!(h >= 5.0f)) std::abort();
    if (std::memchr(wrapBuffer, 0, kWrapBufferSize) == nullptr) std::abort();
    (void)UiTextWidth(text.data(), 10.0f);
    // Laying the text and its wrapped form out (no device: nothing is drawn) must not
    // read past either zero byte, whatever CRs they hold.
    DrawUiText(0.0f, 0.0f, 10.0f, text.data());
    DrawUiTextCentered(0.0f, 0.0f, 10.0f, text.data());
    DrawUiText(0.0f, 0.0f, 10.0f, wrapBuffer);
    return 0;
}
