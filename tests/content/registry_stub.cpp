// The content tool's step registry, for tests that link its writers without its main.
#include "content/tool/registry.h"

namespace content {

std::vector<ContentStep>& Steps() {
    static std::vector<ContentStep> steps;
    return steps;
}

int RegisterStep(int order, const char* name, std::function<bool(ContentOutput&)> run) {
    Steps().push_back({order, name, std::move(run)});
    return (int)Steps().size();
}

void ContentOutput::Archive(const std::string&, const std::string& member, Bytes bytes) {
    loose.push_back({member, std::move(bytes)});
}
void ContentOutput::Loose(const std::string& path, Bytes bytes) { loose.push_back({path, std::move(bytes)}); }
void ContentOutput::Generated(const std::string& path, Bytes bytes) { generated.push_back({path, std::move(bytes)}); }

}  // namespace content
