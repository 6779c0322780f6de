// The program's icon (resource 105, type "ICON"): a 32 x 32 picture in the BMP format,
// 32 bits per pixel, bottom row first, drawn here at compile time: a green glorb with
// two eyes on a clear background.
#include <array>
#include <cstdint>

#include "platform/resources/embedded.h"

namespace {

constexpr int kSide = 32;
constexpr int kHeader = 14 + 40;
constexpr int kSize = kHeader + kSide * kSide * 4;

constexpr void Put32(std::array<unsigned char, kSize>& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

constexpr std::array<unsigned char, kSize> MakeIcon() {
    std::array<unsigned char, kSize> b{};
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, kSize);
    Put32(b, 10, kHeader);
    Put32(b, 14, 40);
    Put32(b, 18, kSide);
    Put32(b, 22, kSide);
    b[26] = 1;   // planes
    b[28] = 32;  // bits per pixel
    Put32(b, 34, kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            int dx = 2 * x - 31, dy = 2 * y - 29;  // body centre, y up
            int d2 = dx * dx + dy * dy;
            std::uint32_t bgra = 0;
            if (d2 <= 27 * 27) {
                int shade = 255 - d2 / 8;
                bgra = 0xFF000000u | (static_cast<std::uint32_t>(40) << 16) |
                       (static_cast<std::uint32_t>(shade < 90 ? 90 : shade) << 8) | 30u;
                for (int eye : {-9, 9}) {
                    int ex = 2 * x - 31 - eye, ey = 2 * y - 37;
                    if (ex * ex + ey * ey <= 36) bgra = 0xFFFFFFFFu;
                    if (ex * ex + ey * ey <= 9) bgra = 0xFF000000u;
                }
            }
            Put32(b, kHeader + 4 * (y * kSide + x), bgra);
        }
    }
    return b;
}

constexpr std::array<unsigned char, kSize> kIcon = MakeIcon();

}  // namespace

const unsigned char* programIconData = kIcon.data();
const int programIconSize = kSize;
