// What the caches and libraries of named things share: each keeps an array of pointers to
// entries that carry a `name` character array, and the number in use.
#pragma once

#include <cstdint>
#include <cstring>

// The entry whose name is exactly `name` (case counts), or null; null for a null name.
template <class T>
T* FindByName(T* const* entries, int count, const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(entries[i]->name, name) == 0) return entries[i];
    return nullptr;
}

// A new empty entry carrying the name, appended; null when `count` has reached `limit` or
// the name does not fit the entry's name array.
template <class T>
T* AppendNamed(T** entries, int32_t& count, int limit, const char* name) {
    if (count >= limit) return nullptr;
    if (std::strlen(name) >= sizeof(T::name)) return nullptr;
    T* entry = new T;
    std::strcpy(entry->name, name);
    entries[count++] = entry;
    return entry;
}
