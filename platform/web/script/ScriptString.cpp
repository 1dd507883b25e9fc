/*
 * Holds reference-counted UTF-8 text behind an opaque pointer. Each create hands the caller one
 * reference, retain adds one and release gives one back. Readers go through ScriptStringUTF8, so a
 * null string reads as empty text.
 */
#include "platform/web/script/ScriptString.h"
#include "platform/core/OBString.h"
#include <atomic>
#include <cstring>

struct OpaqueScriptString {
    std::string utf8;
    std::atomic<int> refs{1};
};

ScriptStringRef ScriptStringCreate(std::string_view utf8) { return new OpaqueScriptString{std::string(utf8)}; }

ScriptStringRef ScriptStringCreateWithUTF8CString(const char* string) {
    return ScriptStringCreate(string ? std::string_view(string) : std::string_view());
}

ScriptStringRef ScriptStringRetain(ScriptStringRef string) {
    if (string) string->refs.fetch_add(1, std::memory_order_relaxed);
    return string;
}

void ScriptStringRelease(ScriptStringRef string) {
    // The call that finds the old count at 1 deletes; acquire-release order makes the other
    // holders' earlier accesses finish first.
    if (string && string->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete string;
}

size_t ScriptStringGetLength(ScriptStringRef string) { return string ? obUTF16Length(string->utf8) : 0; }

const std::string& ScriptStringUTF8(ScriptStringRef string) {
    static const std::string empty;
    return string ? string->utf8 : empty;
}

size_t ScriptStringGetMaximumUTF8CStringSize(ScriptStringRef string) { return ScriptStringUTF8(string).size() + 1; }

size_t ScriptStringGetUTF8CString(ScriptStringRef string, char* buffer, size_t bufferSize) {
    if (!buffer || bufferSize == 0) return 0;
    const std::string& s = ScriptStringUTF8(string);
    // "aé" is three bytes; a bufferSize of 3 gives n = 2, but s[2] is the second byte of é, so n
    // drops to 1 and the answer is 2.
    size_t n = std::min(s.size(), bufferSize - 1);
    // Never cut a character in two.
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
    return n + 1;
}

bool ScriptStringIsEqual(ScriptStringRef a, ScriptStringRef b) { return ScriptStringUTF8(a) == ScriptStringUTF8(b); }

bool ScriptStringIsEqualToUTF8CString(ScriptStringRef a, const char* b) { return ScriptStringUTF8(a) == (b ? b : ""); }
