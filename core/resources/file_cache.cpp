/*
 * Keeps named blocks of bytes in a flat table searched from the front. Load and LoadResource look
 * there first, then add what they fetch from disk or the program; ReadInto copies out without
 * adding. Entries come in through Add, which records whether the table owns the bytes. Archive
 * members borrow pointers into their archive's owned buffer, so single removals check for such
 * borrowers before freeing. Callers receive pointers to the cached bytes themselves, usable only
 * while the owning entry stays.
 */
#include "core/resources/file_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/resources/archive_format.h"
#include "core/resources/keyvalue.h"
#include "platform/system/files.h"
#include "platform/system/program_resources.h"

FileCache fileCache;

namespace {

// The text an empty file or member reads as: one zero byte that nothing else uses.
char emptyText[1];

[[noreturn]] void Fatal(const char* format, const char* name) {
    char text[512];
    std::snprintf(text, sizeof text, format, name);
    FatalMessage("Loading Error", text);
}

}  // namespace

FileCache::~FileCache() { FreeAll(); }

bool FileCache::Add(const char* name, int size, unsigned char* data, bool owned) {
    size_t length = name ? std::strlen(name) : 0;
    if (count >= kMaxEntries || length == 0 || length > static_cast<size_t>(kMaxNameLength) || size < 0) {
        if (owned) std::free(data);
        return false;
    }
    FileEntry* entry = new FileEntry;
    std::memcpy(entry->name, name, length + 1);
    ToUpperInPlace(entry->name);
    entry->size = size;
    entry->data = data;
    entry->owned = owned ? 1 : 0;
    // Duplicates are not checked: a second entry of the same name stays hidden until the first is
    // removed.
    entries[count++] = entry;
    return true;
}

FileEntry* FileCache::Find(const char* name) {
    if (!name) return nullptr;
    size_t length = std::strlen(name);
    if (length == 0 || length > static_cast<size_t>(kMaxNameLength)) return nullptr;
    // The name is upper-cased in a copy, so callers may pass string literals.
    char key[kMaxNameLength + 1];
    std::memcpy(key, name, length + 1);
    ToUpperInPlace(key);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(entries[i]->name, key) == 0) return entries[i];
    return nullptr;
}

FileEntry* FileCache::FindByData(const void* data) {
    for (int i = 0; i < count; ++i)
        if (entries[i]->data == data) return entries[i];
    return nullptr;
}

unsigned char* FileCache::Load(const char* name, int* size, bool required) {
    if (FileEntry* e = Find(name)) {
        if (size) *size = e->size;
        return e->data;
    }
    int length = 0;
    unsigned char* data = ReadWholeFile(name, &length);
    if (data && Add(name, length, data, true)) {
        if (size) *size = length;
        return data;
    }
    // Unreadable, or the table refused it (Add has freed the bytes).
    if (required) Fatal("Can't load %s...\nProgram will now stop.", name ? name : "");
    return nullptr;
}

char* FileCache::LoadText(const char* name, int* size, bool required) {
    int length = 0;
    unsigned char* data = Load(name, &length, required);
    if (!data) return nullptr;
    if (size) *size = length;
    if (length <= 0) {
        // The shared byte is handed out writable, so it is cleared again on each use.
        emptyText[0] = 0;
        return emptyText;
    }
    // This changes the cached bytes, so later loads see it too: the 4 bytes "abc" and LF become
    // "abc" and a zero, with size still 4. The write stays inside an archive member's own data.
    data[length - 1] = 0;
    return reinterpret_cast<char*>(data);
}

unsigned char* FileCache::ReadInto(const char* name, void* buffer, int capacity, int* size) {
    if (capacity < 0) capacity = 0;
    if (FileEntry* e = Find(name)) {
        int n = e->size < capacity ? e->size : capacity;
        if (n > 0) std::memcpy(buffer, e->data, static_cast<size_t>(n));
        if (size) *size = n;
        return static_cast<unsigned char*>(buffer);
    }
    int n = ReadFilePart(name, buffer, capacity);
    if (n < 0) return nullptr;
    if (size) *size = n;
    return static_cast<unsigned char*>(buffer);
}

unsigned char* FileCache::LoadResource(int id, const char* type, int* size) {
    char key[kMaxNameLength + 1];
    // The id is cut to a signed 16-bit value for the key, so 40000 is cached under -25536.
    std::snprintf(key, sizeof key, "%d.%s", static_cast<int>(static_cast<short>(id)), type ? type : "");
    if (FileEntry* e = Find(key)) {
        if (size) *size = e->size;
        return e->data;
    }
    const ProgramResource* r = FindProgramResource(id, type);
    // The entry is added as not owned, so the program's own memory is never passed to free. Fatal
    // does not return, hence r is valid below.
    if (!r || !Add(key, r->size, const_cast<unsigned char*>(r->data), false))
        Fatal("Can't find resourse %s...\nProgram will now stop.", key);
    if (size) *size = r->size;
    return const_cast<unsigned char*>(r->data);
}

void FileCache::LoadArchive(const char* name) {
    int length = 0;
    unsigned char* bytes = ReadWholeFile(name, &length);
    if (bytes) AddArchive(name, bytes, length);
}

void FileCache::AddArchive(const char* name, unsigned char* bytes, int length) {
    // On refusal Add has already freed the bytes, so the walk must not touch them.
    if (!Add(name, length, bytes, true)) return;
    size_t offset = 0;
    archive::Member m;
    while (archive::ReadMember(bytes, static_cast<size_t>(length), offset, &m)) {
        const char* memberName = reinterpret_cast<const char*>(bytes + m.nameOffset);
        // Unscrambling uses the name as stored in the buffer, not the upper-cased copy, and must
        // run exactly once per member, since a second XOR would scramble the data again.
        archive::Scramble(bytes + m.dataOffset, m.size, memberName, m.nameLength);
        if (!Add(memberName, static_cast<int>(m.size), bytes + m.dataOffset, false)) break;
        // A member at offset 0 with a 5-character name and 10 data bytes has its data at 5 + 1 + 4
        // = 10 and the next member at 20.
        offset = m.next;
    }
}

bool FileCache::WriteFile(const char* name, const void* data, int size) {
    return WriteWholeFile(name, data, size);
}

void FileCache::RemoveAt(int index) {
    FileEntry* e = entries[index];
    if (e->owned) std::free(e->data);
    delete e;
    // Later entries move down one place instead of the last filling the gap, because lookup order
    // decides which duplicate wins.
    for (int i = index; i + 1 < count; ++i) entries[i] = entries[i + 1];
    entries[--count] = nullptr;
}

bool FileCache::HoldsMembers(int index) const {
    const FileEntry* e = entries[index];
    if (!e->owned || !e->data) return false;
    for (int i = 0; i < count; ++i) {
        const FileEntry* m = entries[i];
        // The end is included because an empty last member points just past the data: in a
        // 200-byte archive, at offset 200.
        if (i != index && !m->owned && m->data >= e->data && m->data <= e->data + e->size) return true;
    }
    return false;
}

bool FileCache::Release(const void* data) {
    for (int i = 0; i < count; ++i) {
        if (entries[i]->data == data) {
            if (HoldsMembers(i)) return false;  // its members point into its buffer
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

bool FileCache::RemoveByName(const char* name) {
    if (!name) return false;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(entries[i]->name, name) == 0) {
            if (HoldsMembers(i)) return false;
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

void FileCache::FreeAll() {
    for (int i = 0; i < count; ++i) {
        // Archives may go before their members here, since a borrowed data pointer is never
        // followed.
        if (entries[i]->owned) std::free(entries[i]->data);
        delete entries[i];
        entries[i] = nullptr;
    }
    count = 0;
}
