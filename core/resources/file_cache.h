// The name-keyed cache every data file of the game is read through.
//
// A name is looked up among the entries already held (archive members, files read
// earlier, program resources) before the disk is tried; a file read from the disk stays
// cached under its name. Names are stored and compared in upper case (ToUpperInPlace).
// Entries keep the order they were added in, and the first match wins, so whatever
// entered first shadows later entries of the same name. Main thread only.
#pragma once

#include <cstdint>

struct FileEntry {
    char name[128] = {};          // upper-cased, at most 127 characters
    int size = 0;                 // length of the data in bytes
    unsigned char* data = nullptr;  // the bytes; not terminated
    unsigned char owned = 0;      // 1: freed with the entry; 0: inside an archive or the program
};

class FileCache {
public:
    static constexpr int kMaxEntries = 1024;
    static constexpr int kMaxNameLength = 127;

    FileCache() = default;
    virtual ~FileCache();
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    // Appends an entry under the upper-cased name. Refused (false) when the table is full
    // or the name is empty or longer than kMaxNameLength; owned data is then freed.
    // Owned data must come from malloc.
    bool Add(const char* name, int size, unsigned char* data, bool owned);
    // The first entry whose stored name equals the upper-cased name; null when none.
    FileEntry* Find(const char* name);
    // The first entry whose data pointer is data; null when none.
    FileEntry* FindByData(const void* data);

    // The cached bytes, or the whole file read from the disk into a new owned entry.
    // A required file that cannot be read (or cached) ends the program with the message
    // "Can't load %s...\nProgram will now stop." and exit code 1; an optional one gives
    // null. Owned data always has one zero byte after its end.
    unsigned char* Load(const char* name, int* size, bool required = true);
    // Load, then the text made zero-terminated in place over its last byte (the LF of a
    // well-formed file). An empty file or member gives an empty text, never a write before
    // the data. Null only for an optional file that is missing.
    char* LoadText(const char* name, int* size = nullptr, bool required = true);
    // The cached bytes, else the file's bytes, copied into buffer: at most capacity bytes.
    // size becomes the number of bytes copied. Null when the name is neither cached nor
    // readable (size left alone). The cache is not changed.
    unsigned char* ReadInto(const char* name, void* buffer, int capacity, int* size);
    // A program resource, cached under "<id>.<type>" (upper-cased). A missing one ends the
    // program with "Can't find resourse %s...\nProgram will now stop." and exit code 1.
    unsigned char* LoadResource(int id, const char* type, int* size);
    // Reads a ".dat" archive whole: the archive becomes an entry, and every member an entry
    // pointing into its (unscrambled) buffer. An archive that cannot be opened is skipped.
    // The walk ends at the first malformed member or when the table is full.
    void LoadArchive(const char* name);
    // The same for an archive already in memory: bytes (from malloc) become the owned
    // archive entry, its members entries pointing into it.
    void AddArchive(const char* name, unsigned char* bytes, int length);
    // Writes the bytes to a file, replacing it through a temporary file; false on failure
    // (the old file then stays whole). The cache is not changed.
    bool WriteFile(const char* name, const void* data, int size);

    // Removes the first entry holding this data pointer; false when none does. An archive
    // is kept (false) while members of it are cached, since they point into its buffer.
    bool Release(const void* data);
    // Removes the first entry whose stored name equals name byte for byte (stored names
    // are upper case, so a lower-case name matches nothing); archives as for Release.
    bool RemoveByName(const char* name);
    // Frees every entry.
    void FreeAll();

    int Count() const { return count; }

    FileEntry* entries[kMaxEntries] = {};
    int count = 0;

private:
    void RemoveAt(int index);
    bool HoldsMembers(int index) const;
};

extern FileCache fileCache;
