// The step registry: filled by RG_CONTENT_STEP before main runs.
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

}  // namespace content
