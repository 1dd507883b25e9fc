#pragma once
// A dictionary's key: a pointer to its text, which keys and string values share. A short text keys
// repeat comes from the process's table, so making such a key again allocates nothing and copying it
// counts nothing; a decoder that meets the same key in every record of a list makes its text once.
// Reads as a `const std::string&`, so callers use a key as they would a string.

#include "platform/core/OBStringStorage.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

class OBDictionaryKey {
public:
    OBDictionaryKey() noexcept : _s(OBStringStorage::empty()) {}
    OBDictionaryKey(std::string text) : _s(text.size() > OBStringStorage::MaximumInternedLength ? OBStringStorage::make(std::move(text)) : OBStringStorage::intern(text)) {}
    OBDictionaryKey(std::string_view text) : _s(OBStringStorage::intern(text)) {}
    OBDictionaryKey(const char* text) : _s(OBStringStorage::intern(text ? std::string_view(text) : std::string_view())) {}
    // Takes over a reference to `text` that the caller owns.
    static OBDictionaryKey adopt(const OBStringStorage* text) noexcept { return OBDictionaryKey(text); }
    // Shares `text`, taking a reference of its own.
    static OBDictionaryKey sharing(const OBStringStorage* text) noexcept {
        text->retain();
        return OBDictionaryKey(text);
    }
    // A key for many dictionaries to hold; every key shares its text now, so the same as the constructor.
    static OBDictionaryKey makeShared(std::string_view text) { return OBDictionaryKey(text); }

    OBDictionaryKey(const OBDictionaryKey& other) noexcept : _s(other._s) { _s->retain(); }
    OBDictionaryKey(OBDictionaryKey&& other) noexcept : _s(std::exchange(other._s, OBStringStorage::empty())) {}
    OBDictionaryKey& operator=(const OBDictionaryKey& other) noexcept {
        other._s->retain();
        OBStringStorage::release(std::exchange(_s, other._s));
        return *this;
    }
    OBDictionaryKey& operator=(OBDictionaryKey&& other) noexcept {
        if (this != &other) OBStringStorage::release(std::exchange(_s, std::exchange(other._s, OBStringStorage::empty())));
        return *this;
    }
    ~OBDictionaryKey() { OBStringStorage::release(_s); }

    const std::string& str() const noexcept { return _s->text(); }
    std::string_view view() const noexcept { return str(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    // The shared text, for a value to hold the same one.
    const OBStringStorage* storage() const noexcept { return _s; }

    size_t size() const noexcept { return str().size(); }
    size_t length() const noexcept { return str().size(); }
    bool empty() const noexcept { return str().empty(); }
    const char* data() const noexcept { return str().data(); }
    const char* c_str() const noexcept { return str().c_str(); }
    const char& operator[](size_t i) const noexcept { return str()[i]; }
    const char& front() const noexcept { return str().front(); }
    const char& back() const noexcept { return str().back(); }
    auto begin() const noexcept { return str().begin(); }
    auto end() const noexcept { return str().end(); }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    size_t find(std::string_view s, size_t from = 0) const noexcept { return view().find(s, from); }
    size_t find(char c, size_t from = 0) const noexcept { return view().find(c, from); }
    size_t rfind(std::string_view s, size_t from = std::string::npos) const noexcept { return view().rfind(s, from); }
    size_t rfind(char c, size_t from = std::string::npos) const noexcept { return view().rfind(c, from); }
    std::string substr(size_t from = 0, size_t count = std::string::npos) const { return str().substr(from, count); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }

    friend bool operator==(const OBDictionaryKey& a, const OBDictionaryKey& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const OBDictionaryKey& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const OBDictionaryKey& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const OBDictionaryKey& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const OBDictionaryKey& a, const OBDictionaryKey& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const OBDictionaryKey& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const OBDictionaryKey& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const OBDictionaryKey& a, const char* b) noexcept { return a.view() <=> b; }

    friend std::string operator+(const std::string& a, const OBDictionaryKey& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const OBDictionaryKey& b) { return std::move(a.append(b.view())); }
    friend std::string operator+(const char* a, const OBDictionaryKey& b) { return a + b.str(); }
    friend std::string operator+(char a, const OBDictionaryKey& b) { return a + b.str(); }
    friend std::string operator+(const OBDictionaryKey& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const OBDictionaryKey& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const OBDictionaryKey& a, char b) { return a.str() + b; }
    friend std::ostream& operator<<(std::ostream& out, const OBDictionaryKey& key);

private:
    explicit OBDictionaryKey(const OBStringStorage* text) noexcept : _s(text) {}

    const OBStringStorage* _s;
};

template <>
struct std::hash<OBDictionaryKey> {
    size_t operator()(const OBDictionaryKey& key) const noexcept { return std::hash<std::string_view>()(key.view()); }
};
