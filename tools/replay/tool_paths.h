// The file names the command-line tools (rg-replay, rg-demo) work out from their arguments.
// Header-only; main thread.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

namespace replay {

// The file name without its folder and from its first dot on ("levels/a.b.lev" -> "a").
inline std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "Data" beside the executable; plain "Data" when the executable's path cannot be read.
inline std::string DefaultDataDir() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "Data";
    path[n] = 0;
    std::string dir(path);
    size_t slash = dir.rfind('/');
    return (slash == std::string::npos ? std::string(".") : dir.substr(0, slash)) + "/Data";
}

// A path made absolute against the working directory the tool started in (the tools move
// into the Data folder to load the game).
inline std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    return std::string(getcwd(here, sizeof here) ? here : ".") + "/" + path;
}

}  // namespace replay
