/*
 * Gives file access by game names, which may use backslashes and any letter case, on a
 * case-sensitive system. Resolve turns such a name into a real path, and the calls that read,
 * write or enter a folder by name go through it first. Failures come back as null, -1 or false;
 * only FatalMessage ends the process.
 */
#include "platform/system/files.h"

#include <SDL.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Folders are turned away here because fopen can succeed on one when reading.
bool IsRegular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of folder whose name equals part without regard to case (the first in name
// order), or part itself when none does.
std::string MatchInFolder(const std::string& folder, const std::string& part) {
    // A folder that cannot be opened yields the part unchanged, so names of things not yet created
    // survive.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return part;
    std::string best;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            if (!found || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
            found = true;
        }
    }
    ::closedir(dir);
    return found ? best : part;
}

// The path of a game name on this system: separators made '/', and each part not found
// as written matched without regard to case.
std::string Resolve(const char* name) {
    // Builds the path part by part, matching each within the folder resolved so far. If only
    // "data/Maps" exists, "Data\maps\new.txt" becomes "data/Maps/new.txt".
    std::string path(name ? name : "");
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path)) return path;
    std::string out;
    size_t start = 0;
    if (path[0] == '/') {
        out = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            std::string folder = out;
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
            std::string candidate = out.empty() || out.back() == '/' ? out + part : out + "/" + part;
            if (!Exists(candidate) && part != "." && part != "..") {
                // An empty folder means the root when out is "/", but the current directory when
                // nothing has been resolved yet.
                std::string match = MatchInFolder(out.empty() ? "." : (folder.empty() ? "/" : folder), part);
                candidate = out.empty() || out.back() == '/' ? out + match : out + "/" + match;
            }
            out = candidate;
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

// The caller owns the block and releases it with free. An empty file gives a non-null block and
// size 0.
unsigned char* ReadWholeFile(const char* name, int* size) {
    std::string path = Resolve(name);
    if (!IsRegular(path)) return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    unsigned char* data = nullptr;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length >= 0 && length < INT_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
        // The extra byte holds the terminating zero, which size does not count.
        data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (data && std::fread(data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
            std::free(data);
            data = nullptr;
        }
    }
    std::fclose(f);
    if (!data) return nullptr;
    data[length] = 0;
    if (size) *size = static_cast<int>(length);
    return data;
}

int ReadFilePart(const char* name, void* buffer, int capacity) {
    std::string path = Resolve(name);
    if (!IsRegular(path)) return -1;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    // A capacity of zero or less returns 0 for a readable file, as distinct from -1 for one that
    // cannot be opened.
    size_t n = capacity > 0 ? std::fread(buffer, 1, static_cast<size_t>(capacity), f) : 0;
    std::fclose(f);
    return static_cast<int>(n);
}

bool WriteWholeFile(const char* name, const void* data, int size) {
    if (size < 0 || (size > 0 && !data)) return false;
    std::string path = Resolve(name);
    if (path.empty()) return false;
    // The new contents go to a file beside the target, so the rename replaces it in one step and a
    // failed write leaves the old file intact.
    std::string tmp = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    ok = std::fflush(f) == 0 && ok;
    // Flushed to disk before the rename. Each call stands before "&& ok" so that it runs, and the
    // file is closed, even after a failure.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

void ForEachFileWithExtension(const char* extension, void (*fn)(const char* name, void* user), void* user) {
    DIR* dir = ::opendir(".");
    if (!dir) return;
    std::vector<std::string> names;
    size_t extLength = std::strlen(extension);
    while (dirent* e = ::readdir(dir)) {
        size_t n = std::strlen(e->d_name);
        if (n < extLength || ::strcasecmp(e->d_name + n - extLength, extension) != 0) continue;
        if (IsRegular(e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    // Sorting makes the order independent of the file system. The callbacks run after the folder
    // is closed, so they may add or remove files.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) fn(n.c_str(), user);
}

bool GetWorkingFolder(char* out, int capacity) {
    return capacity > 0 && ::getcwd(out, static_cast<size_t>(capacity)) != nullptr;
}

bool EnterFolder(const char* name) {
    std::string path = Resolve(name);
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

void FatalMessage(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    const char* underTest = std::getenv("RG_TEST");
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // The box waits for a user, so it is skipped under test or without a display; the text has
    // already gone to stderr.
    if ((!underTest || !*underTest) && display) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
    }
    // Ends at once, as the process exit does: no destructor runs while the tick may.
    std::fflush(nullptr);
    // _Exit does not flush the C streams, hence the flush just before it.
    std::_Exit(1);
}
