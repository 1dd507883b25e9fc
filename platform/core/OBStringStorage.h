#pragma once
// A string's text as values and dictionary keys share it: counted, never changed once made.
// Short texts that keys repeat live in a table of the process (bounded), so making such a key again
// costs a look-up in the thread's own cache and no allocation, and copying it costs no count.

#include "platform/core/OBValueStorage.h"

#include <string>
#include <string_view>

class OBStringStorage : public OBValueStorage {
public:
    // A new text with one reference, the caller's; its part in `arena` where there is one.
    static const OBStringStorage* make(std::string_view text, OBValueArena* arena = nullptr);
    static const OBStringStorage* make(std::string&& text);
    // The text as the process's table holds it (added if there is room), else a new one as make() gives.
    static const OBStringStorage* intern(std::string_view text);
    // The text as the process's table holds it, else null when it is too long or the table is full.
    static const OBStringStorage* interned(std::string_view text);
    // The empty text; never counted.
    static const OBStringStorage* empty() noexcept;
    // The longest text, and the most texts, the process's table holds.
    static constexpr size_t MaximumInternedLength = 64;
    static constexpr size_t MaximumInternedCount = 4096;

    // Gives up one reference, freeing the text with the last.
    static void release(const OBStringStorage* storage) noexcept {
        if (storage->OBValueStorage::release()) OBValueStorage::destroy(storage);
    }

    const std::string& text() const noexcept { return _text; }

private:
    OBStringStorage(std::string text, bool immortal, bool inArena) : OBValueStorage(immortal, inArena), _text(std::move(text)) {}
    ~OBStringStorage() = default;
    friend class OBValueStorage;
    static const OBStringStorage* place(std::string text, OBValueArena* arena);

    const std::string _text;
};
