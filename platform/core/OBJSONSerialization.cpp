#include "platform/core/OBJSONSerialization.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSharedStrings.h"
#include "platform/core/OBString.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

OB_REGISTERS(OBJSONSerialization);

namespace {

using Json = nlohmann::ordered_json;

// Builds the value straight from the parser's events, without a document tree between. Each open
// container collects its elements in a buffer kept for its depth, which the next container at that
// depth reuses, and is made at its end in one allocation of its final size.
class Builder : public nlohmann::json_sax<Json> {
public:
    OBValue root;
    std::string error;

    bool null() override { return add(OBValue()); }
    bool boolean(bool v) override { return add(OBValue(v)); }
    bool number_integer(number_integer_t v) override { return add(OBValue(int64_t(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        return add(v > uint64_t(INT64_MAX) ? OBValue(uint64_t(v)) : OBValue(int64_t(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(OBValue(double(v))); }
    bool string(string_t& v) override { return add(_strings.value(v)); }
    bool binary(binary_t&) override { return fail("JSON text holds binary data"); }
    bool key(string_t& k) override {
        // Copied, not taken: the parser's buffer keeps its room for the next token.
        _levels[_depth - 1].key.assign(k);
        return true;
    }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        std::string message = e.what();
        size_t bracket = message.find("] ");
        return fail(bracket == std::string::npos ? message : message.substr(bracket + 2));
    }

private:
    struct Level {
        bool isArray = false;
        OBArray items;
        OBDictionary entries;
        std::string key;
    };
    std::vector<Level> _levels;  // [0, _depth) are open
    size_t _depth = 0;
    OBSharedStrings _strings;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool add(OBValue v) {
        if (_depth == 0) {
            root = std::move(v);
            return true;
        }
        Level& level = _levels[_depth - 1];
        if (level.isArray) level.items.push_back(std::move(v));
        else level.entries.set(_strings.key(level.key), std::move(v));
        return true;
    }
    bool open(bool isArray) {
        if (_depth >= size_t(OBJSONMaximumDepth)) return fail("JSON text is nested too deeply");
        if (_levels.size() == _depth) _levels.emplace_back();
        _levels[_depth++].isArray = isArray;
        return true;
    }
    bool close() {
        Level& level = _levels[--_depth];
        OBValue done;
        if (level.isArray) {
            done = OBValue(OBArray(std::make_move_iterator(level.items.begin()), std::make_move_iterator(level.items.end())));
            level.items.clear();
        } else {
            done = OBValue(OBDictionary(level.entries));  // a copy takes exactly the room it needs
            level.entries.clear();
        }
        return add(std::move(done));
    }
};

struct WriteFailure {
    std::string message;
};

// Floats print in their own shortest form ("0.1", not the double nearest to it).
double printable(const OBValue& v) {
    if (v.typeEncoding() != "f") return v.doubleValue();
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v.floatValue());
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

Json toJson(const OBValue& v, bool sorted, int depth) {
    if (depth > OBJSONMaximumDepth) throw WriteFailure{"value is nested too deeply for JSON"};
    switch (v.kind()) {
        case OBValue::Kind::Null: return nullptr;
        case OBValue::Kind::Bool: return v.boolValue();
        case OBValue::Kind::Integer:
            if (v.isUnsigned()) return v.unsignedLongLongValue();
            return v.longLongValue();
        case OBValue::Kind::Real:
            if (!std::isfinite(v.doubleValue())) throw WriteFailure{"invalid number value (" + v.description() + ") in JSON write"};
            return printable(v);
        case OBValue::Kind::String: return v.string();
        case OBValue::Kind::Array: {
            Json out = Json::array();
            for (const OBValue& e : v.array()) out.push_back(toJson(e, sorted, depth + 1));
            return out;
        }
        case OBValue::Kind::Dictionary: {
            std::vector<const OBDictionary::Entry*> entries;
            for (const auto& e : v.dictionary()) entries.push_back(&e);
            if (sorted)
                std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            Json out = Json::object();
            for (const auto* e : entries) out[e->first] = toJson(e->second, sorted, depth + 1);
            return out;
        }
        case OBValue::Kind::Object:
            throw WriteFailure{"invalid type in JSON write (" + obClassNameOf(v.object().get()) + ")"};
        default: throw WriteFailure{std::string("invalid type in JSON write (") + v.kindName() + ")"};
    }
}

bool isContainer(const OBValue& v) { return v.isArray() || v.isDictionary(); }

}  // namespace

OBValue OBJSONSerialization::JSONObjectWithData_options_error(const OBData& data, uint64_t options,
                                                              Ref<OBError>* outError) {
    // UTF-16 and UTF-32 under their marks are parsed as the UTF-8 they stand for.
    OBMarkedText wide = obReadWideMarkedText(data.view());
    if (wide.wide && !wide.utf8) {
        obSetError(outError, obPropertyListError(OBPropertyListReadCorruptError,
                                                 "JSON text is not valid in the encoding its byte-order mark names"));
        return {};
    }
    std::string_view text = wide.wide ? std::string_view(*wide.utf8) : data.view();
    Builder builder;
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (ok && !(options & OBJSONReadingFragmentsAllowed) && !isContainer(builder.root)) {
        ok = false;
        builder.error = "JSON text did not start with an array or object and fragments are not allowed";
    }
    if (!ok) {
        obSetError(outError, obPropertyListError(OBPropertyListReadCorruptError, "JSON text is not valid: " + builder.error));
        return {};
    }
    return builder.root;
}

std::optional<OBData> OBJSONSerialization::dataWithJSONObject_options_error(const OBValue& object, uint64_t options,
                                                                            Ref<OBError>* outError) {
    try {
        if (!(options & OBJSONWritingFragmentsAllowed) && !isContainer(object))
            throw WriteFailure{"JSON text must be an array or object unless fragments are allowed"};
        // JSON writes a shared element out wherever it is reached.
        if (object.expandsPast(OBValueMaximumExpandedSize))
            throw WriteFailure{"value is too large for JSON: it expands past " + std::to_string(OBValueMaximumExpandedSize) +
                               " bytes"};
        Json json = toJson(object, options & OBJSONWritingSortedKeys, 0);
        std::string text = json.dump((options & OBJSONWritingPrettyPrinted) ? 2 : -1);
        if (!(options & OBJSONWritingWithoutEscapingSlashes)) {
            // "/" only ever stands inside strings in JSON text.
            std::string escaped;
            escaped.reserve(text.size());
            for (char c : text) {
                if (c == '/') escaped.push_back('\\');
                escaped.push_back(c);
            }
            text = std::move(escaped);
        }
        return OBData(text.data(), text.size());
    } catch (const WriteFailure& f) {
        obSetError(outError, obPropertyListError(OBPropertyListWriteInvalidError, f.message));
    } catch (const nlohmann::json::exception&) {
        obSetError(outError, obPropertyListError(OBPropertyListWriteInvalidError, "invalid string (not UTF-8) in JSON write"));
    }
    return std::nullopt;
}

bool OBJSONSerialization::isValidJSONObject(const OBValue& object) {
    return dataWithJSONObject_options_error(object, 0, nullptr).has_value();
}

void OBJSONSerialization::obRegister(OBRegistry& r) {
    r.def<OBJSONSerialization, OBObject>("OBJSONSerialization").factory({});
}
