// Arbitrary link files: the address taken from the "URL=" line is either refused or an
// http or https address without spaces or control bytes that fits its buffer; the same
// bytes as a file through ShellExecuteA (with the test hook) report success exactly
// when an address was handed on.
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/shell.h"

namespace {

std::string hooked;
void Hook(const char* address) { hooked = address; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (size) std::memcpy(text, data, size);
    text[size] = 0;
    char address[64];
    const bool accepted = ShellLinkAddress(text, address, sizeof address);
    if (accepted) {
        const size_t n = std::strlen(address);
        if (n >= sizeof address) std::abort();
        if (strncasecmp(address, "http://", 7) != 0 && strncasecmp(address, "https://", 8) != 0) std::abort();
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(address[i]);
            if (c <= 0x20 || c == 0x7F) std::abort();
        }
    }
    std::free(text);

    static const std::string folder = [] {
        char pattern[] = "/tmp/rg-fuzz-url-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }();
    SetShellOpenTestHook(Hook);
    if (std::FILE* f = std::fopen((folder + "/link.url").c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    hooked.clear();
    const std::intptr_t result = ShellExecuteA(nullptr, "open", "link.url", nullptr, folder.c_str(), 1);
    if ((result > 32) != !hooked.empty()) std::abort();
    return 0;
}
