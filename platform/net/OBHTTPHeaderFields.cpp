/*
 * Stores header fields as an ordered list of name and value pairs and finds them by a linear
 * search that ignores ASCII case. One name may occur several times when fields were appended as
 * received; reading by name joins them, while setting folds them into one. The free functions at
 * the end take a single value apart at its semicolons.
 */
#include "platform/net/OBHTTPHeaderFields.h"

#include <algorithm>

namespace {

// Done by hand so that the locale plays no part; bytes outside A to Z pass unchanged.
char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string lowercased(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

}  // namespace

bool obHTTPHeaderNameEquals(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

OBHTTPHeaderFields OBHTTPHeaderFields::fromDictionary(const OBDictionary& fields) {
    OBHTTPHeaderFields out;
    // Going through set() means that names differing only in case end as one field, with the value
    // met last.
    for (const auto& [name, value] : fields)
        if (value.isString()) out.set(name, value.string());
    return out;
}

std::optional<std::string> OBHTTPHeaderFields::value(std::string_view name) const {
    std::optional<std::string> out;
    for (const auto& [n, v] : _fields) {
        if (!obHTTPHeaderNameEquals(n, name)) continue;
        if (out) *out += ", " + v;
        else out = v;
    }
    return out;
}

void OBHTTPHeaderFields::set(std::string_view name, std::optional<std::string_view> value) {
    // A field set again keeps its place and the spelling it was first given.
    auto first = std::find_if(_fields.begin(), _fields.end(), [&](const Field& f) { return obHTTPHeaderNameEquals(f.first, name); });
    size_t at = size_t(first - _fields.begin());
    // Copied before the erase, which invalidates the iterator. With fields A, B, a, setting "a" to
    // "x" removes both matches and puts "A: x" back at index 0, ahead of B.
    std::string spelling = first == _fields.end() ? std::string(name) : first->first;
    std::erase_if(_fields, [&](const Field& f) { return obHTTPHeaderNameEquals(f.first, name); });
    if (value) _fields.insert(_fields.begin() + long(std::min(at, _fields.size())), Field(std::move(spelling), std::string(*value)));
}

void OBHTTPHeaderFields::add(std::string_view name, std::string_view value) {
    for (auto& [n, v] : _fields) {
        if (!obHTTPHeaderNameEquals(n, name)) continue;
        v += ", ";
        v += value;
        return;
    }
    _fields.emplace_back(std::string(name), std::string(value));
}

void OBHTTPHeaderFields::continueLast(std::string_view more) {
    // A continuation with no field before it is dropped. Otherwise its outer blanks shrink to one
    // space: "a" continued by "\t b" becomes "a b".
    if (_fields.empty()) return;
    _fields.back().second += ' ';
    _fields.back().second += trimmed(more);
}

OBDictionary OBHTTPHeaderFields::dictionary() const {
    OBDictionary out;
    for (const auto& [name, v] : _fields) {
        // The first spelling met becomes the key, and value() already gathers the later fields of
        // that name, so those are skipped.
        bool seen = std::any_of(out.begin(), out.end(), [&](const auto& e) { return obHTTPHeaderNameEquals(e.first, name); });
        if (!seen) out.set(name, OBValue(*value(name)));
    }
    return out;
}

bool OBHTTPHeaderFields::operator==(const OBHTTPHeaderFields& other) const {
    if (_fields.size() != other._fields.size()) return false;
    return std::all_of(_fields.begin(), _fields.end(), [&](const Field& f) { return other.value(f.first) == value(f.first); });
}

std::string obHTTPHeaderMainValue(std::string_view headerValue) {
    return lowercased(trimmed(headerValue.substr(0, headerValue.find(';'))));
}

std::optional<std::string> obHTTPHeaderParameter(std::string_view headerValue, std::string_view parameter) {
    size_t at = headerValue.find(';');
    while (at != std::string_view::npos) {
        std::string_view rest = headerValue.substr(at + 1);
        size_t next = rest.find(';');
        std::string_view item = trimmed(rest.substr(0, next));
        size_t eq = item.find('=');
        if (eq != std::string_view::npos && obHTTPHeaderNameEquals(trimmed(item.substr(0, eq)), parameter)) {
            std::string_view v = trimmed(item.substr(eq + 1));
            // The size test keeps a lone quote as it is, since it would count as both the opening
            // and the closing one.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
        // next counts from the character after at. In "a; b=1; c=2" at is 1 and next is 4, which
        // gives 6, the second semicolon.
        at = next == std::string_view::npos ? next : at + 1 + next;
    }
    return std::nullopt;
}
