/*
 * Turns a request to open a link file into one web address and hands it on. ShellExecuteA builds
 * the path, reads the start of the file and lets ShellLinkAddress pick out and check the address,
 * which then goes to the test hook if one is set, else to a spawned opener. A refused address
 * spawns nothing, and the spawned process is not waited for.
 */
#include "platform/system/shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

ShellOpenHook openHook = nullptr;

// The link files are small; anything past this is not read.
constexpr int kLinkFileLimit = 8192;

bool HasScheme(const char* address) {
    return strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0;
}

}  // namespace

void SetShellOpenTestHook(ShellOpenHook hook) { openHook = hook; }

bool ShellLinkAddress(const char* text, char* out, int capacity) {
    if (capacity <= 0) return false;
    out[0] = 0;
    const char* line = text;
    while (line && *line) {
        // Only a line that begins with exactly "URL=" counts; the first such line decides, even if
        // its value is then refused.
        if (std::strncmp(line, "URL=", 4) == 0) break;
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    if (!line || !*line) return false;
    const char* value = line + 4;
    size_t n = 0;
    while (value[n] && value[n] != '\r' && value[n] != '\n') {
        const unsigned char c = static_cast<unsigned char>(value[n]);
        // Bytes from 0x80 up pass this test; unsigned char keeps them from comparing as negative.
        if (c <= 0x20 || c == 0x7F) return false;
        ++n;
    }
    if (n == 0 || n >= static_cast<size_t>(capacity)) return false;
    std::memcpy(out, value, n);
    out[n] = 0;
    const size_t schemeLength = strncasecmp(out, "https://", 8) == 0 ? 8 : 7;
    if (!HasScheme(out) || n <= schemeLength) {
        out[0] = 0;
        return false;
    }
    return true;
}

std::intptr_t ShellExecuteA(void* window, const char* operation, const char* file, const char* parameters,
                            const char* directory, int showCommand) {
    if (!operation || std::strcmp(operation, "open") != 0 || !file || !*file) return kShellNoAssociation;
    if (parameters && *parameters) return kShellNoAssociation;
    std::string path = file;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (directory && *directory && path[0] != '/') {
        std::string dir = directory;
        for (char& c : dir)
            if (c == '\\') c = '/';
        if (dir.back() != '/') dir += '/';
        path = dir + path;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kShellFileNotFound;
    // The extra byte leaves room for the terminator when the read fills all 8192 bytes.
    static char text[kLinkFileLimit + 1];
    const size_t got = std::fread(text, 1, kLinkFileLimit, f);
    std::fclose(f);
    text[got] = 0;
    char address[2048];
    if (!ShellLinkAddress(text, address, sizeof address))
        return std::strstr(text, "URL=") ? kShellNoAssociation : kShellFileNotFound;
    if (openHook) {
        openHook(address);
        return kShellStarted;
    }
    char opener[] = "xdg-open";
    char* argv[] = {opener, address, nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return kShellNoAssociation;
    return kShellStarted;
}
