// The content tool's output, for tests that link its writers without its main: every file
// a step makes is kept as a loose file.
#include "content/tool/registry.h"

namespace content {

void ContentOutput::Archive(const std::string&, const std::string& member, Bytes bytes) {
    loose.push_back({member, std::move(bytes)});
}
void ContentOutput::Loose(const std::string& path, Bytes bytes) { loose.push_back({path, std::move(bytes)}); }
void ContentOutput::Generated(const std::string& path, Bytes bytes) { generated.push_back({path, std::move(bytes)}); }

}  // namespace content
