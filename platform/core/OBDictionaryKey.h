#pragma once
// A dictionary's key. A short key lives in place, as a string keeps it; a longer one can share its
// text with other keys and with string values, so a decoder that meets the same key in every record
// of a list makes its text once and each record's entry only holds one more reference to it.
// Reads as a `const std::string&`, so callers use a key as they would a string.

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <new>
#include <string>
#include <string_view>

class OBDictionaryKey {
public:
    using Shared = std::shared_ptr<const std::string>;

    OBDictionaryKey() noexcept : _text() {}
    OBDictionaryKey(std::string text) noexcept : _text(std::move(text)) {}
    OBDictionaryKey(std::string_view text) : _text(text) {}
    OBDictionaryKey(const char* text) : _text(text ? text : "") {}
    // Holds the shared text itself (a null text reads as "").
    explicit OBDictionaryKey(Shared text) noexcept;
    // A key for many dictionaries to hold: a text longer than a string keeps in place is made
    // shared, so each copy of the key costs a reference, not the text.
    static OBDictionaryKey makeShared(std::string_view text);
    // The longest text a key keeps in place at no cost.
    static size_t inPlaceLength() noexcept;

    OBDictionaryKey(const OBDictionaryKey& other) : _isShared(other._isShared) {
        if (_isShared) new (&_shared) Shared(other._shared);
        else new (&_text) std::string(other._text);
    }
    OBDictionaryKey(OBDictionaryKey&& other) noexcept : _isShared(other._isShared) {
        if (!_isShared) {
            new (&_text) std::string(std::move(other._text));
            return;
        }
        new (&_shared) Shared(std::move(other._shared));
        other.becomeEmpty();
    }
    OBDictionaryKey& operator=(const OBDictionaryKey& other) {
        if (this != &other) *this = OBDictionaryKey(other);
        return *this;
    }
    OBDictionaryKey& operator=(OBDictionaryKey&& other) noexcept {
        if (this == &other) return *this;
        if (!_isShared && !other._isShared) {
            _text = std::move(other._text);
            return *this;
        }
        destroy();
        _isShared = other._isShared;
        if (!_isShared) {
            new (&_text) std::string(std::move(other._text));
            return *this;
        }
        new (&_shared) Shared(std::move(other._shared));
        other.becomeEmpty();
        return *this;
    }
    ~OBDictionaryKey() { destroy(); }

    const std::string& str() const noexcept { return _isShared ? *_shared : _text; }
    std::string_view view() const noexcept { return str(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    // The shared text, or null for a key held in place.
    const Shared* shared() const noexcept { return _isShared ? &_shared : nullptr; }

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
    union {
        std::string _text;
        Shared _shared;
    };
    bool _isShared = false;

    void destroy() noexcept {
        if (_isShared) _shared.~Shared();
        else _text.~basic_string();
    }
    // A key moved from reads as "", as a moved-from string would.
    void becomeEmpty() noexcept {
        destroy();
        new (&_text) std::string();
        _isShared = false;
    }
};

template <>
struct std::hash<OBDictionaryKey> {
    size_t operator()(const OBDictionaryKey& key) const noexcept { return std::hash<std::string_view>()(key.view()); }
};
