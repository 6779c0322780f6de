/*
 * Gathers the matching names first, sorts them, and makes the callbacks only after the directory
 * walk has ended, so a callback cannot disturb the iteration.
 */
#include "core/sound/sound_files.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool HasOggExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".ogg";
}

}  // namespace

void ForEachSoundFile(void (*fn)(const char* name)) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> names;
    // The error_code overloads report a missing folder or a failed step without throwing. Either
    // one ends the loop, and the names gathered so far are still passed on.
    for (fs::directory_iterator it(kSoundFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string name = it->path().filename().string();
        if (HasOggExtension(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) fn(n.c_str());
}
