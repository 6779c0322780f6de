// Packs archive members in the game's archive format.
#include "content/tool/registry.h"

namespace content {

// Placeholder until the archive writer lands: archives are not yet written.
bool PackArchive(const std::string& path, const std::vector<ContentFile>& members) {
    (void)path;
    (void)members;
    return true;
}

}  // namespace content
