/*
 * Keeps a pointer to one installed table, not a copy, and searches it in order; the first entry
 * matching both id and type wins, and a null table counts as empty.
 */
#include "platform/system/program_resources.h"

#include <strings.h>

namespace {
const ProgramResource* resourceTable = nullptr;
int resourceCount = 0;
}  // namespace

void SetProgramResources(const ProgramResource* table, int count) {
    resourceTable = table;
    resourceCount = table ? count : 0;
}

const ProgramResource* FindProgramResource(int id, const char* type) {
    for (int i = 0; i < resourceCount; ++i) {
        const ProgramResource& r = resourceTable[i];
        if (r.id == id && r.type && type && ::strcasecmp(r.type, type) == 0) return &r;
    }
    return nullptr;
}
