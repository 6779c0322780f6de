// Program resources: data embedded in the executable at build time (the music module,
// the icon), found by number and type name (the type compared without regard to case).
#pragma once

struct ProgramResource {
    int id;
    const char* type;  // stored in capitals, e.g. "MUSIC"
    const unsigned char* data;
    int size;
};

// Installs the table the program's resources are found in (the embedded one registers
// itself; tests install their own). The table must outlive its use.
void SetProgramResources(const ProgramResource* table, int count);
// The resource of this id and type, or null.
const ProgramResource* FindProgramResource(int id, const char* type);
