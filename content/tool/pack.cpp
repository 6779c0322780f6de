// Packs archive members in the game's archive format.
#include <cstdio>
#include <string>

#include "content/archive/archive_writer.h"
#include "content/tool/registry.h"

namespace content {

bool PackArchive(const std::string& path, const std::vector<ContentFile>& members) {
    std::vector<ArchiveMemberBytes> list;
    list.reserve(members.size());
    // The list points at each member's bytes, so `members` must stay alive and unchanged until
    // BuildArchive returns.
    for (const ContentFile& f : members) list.push_back({f.name, &f.bytes});
    Bytes bytes;
    std::string error;
    if (!BuildArchive(list, &bytes, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    // An empty result skips fwrite, as its data pointer may be null, and still counts as success.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a failed write; it also reports errors from
    // flushing buffered data.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace content
