#pragma once
// HTTP header fields in the order they were set, with names compared without
// regard to ASCII case, as HTTP compares them. Requests and responses keep
// their headers here; the dictionary form is what callers of the system see.

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

bool obHTTPHeaderNameEquals(std::string_view a, std::string_view b) noexcept;

class OBHTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    OBHTTPHeaderFields() = default;
    // String values only; a dictionary's other values are skipped.
    static OBHTTPHeaderFields fromDictionary(const OBDictionary& fields);

    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }
    // Replaces every field of that name; none removes them.
    void set(std::string_view name, std::optional<std::string_view> value);
    // Joins the value to a field of that name with ", ", or adds the field.
    void add(std::string_view name, std::string_view value);
    // Keeps the field apart from others of its name, as received.
    void append(std::string name, std::string value) { _fields.emplace_back(std::move(name), std::move(value)); }
    // Continues the last field's value (a folded header line).
    void continueLast(std::string_view more);
    void remove(std::string_view name) { set(name, std::nullopt); }
    // Fields of one name as one entry, their values joined with ", ".
    OBDictionary dictionary() const;
    const std::vector<Field>& fields() const noexcept { return _fields; }
    bool empty() const noexcept { return _fields.empty(); }

    bool operator==(const OBHTTPHeaderFields& other) const;

private:
    std::vector<Field> _fields;
};

// A parameter of a header value ("charset" of "text/html; charset=utf-8"),
// unquoted; none when absent.
std::optional<std::string> obHTTPHeaderParameter(std::string_view headerValue, std::string_view parameter);
// The value before its parameters, trimmed and in lower case ("text/html").
std::string obHTTPHeaderMainValue(std::string_view headerValue);
