/*
 * Wraps the script API with null-tolerant helpers for properties, strings and calls, and converts
 * whole value trees in both directions. Each direction is a recursive function that carries a
 * depth and one shared budget, so a single conversion is bounded both in nesting and in total
 * values. Reading from script also keeps the path of open objects to stop cycles. A container
 * usually skips or blanks a child that cannot be converted, whereas a spent budget voids the whole
 * result. Reading properties or making strings can run page code, so any such step may throw.
 */
#include "app/reader/webutil/FoliansScriptUtilities.h"

#include "platform/core/OBURL.h"
#include "platform/web/script/Script.h"
#include <cmath>
#include <vector>

namespace {

// A script string made for one call and released on every path.
class TemporaryName {
public:
    // A null name gives a null string, which callers can test through get().
    explicit TemporaryName(const char* name) : _string(name ? ScriptStringCreateWithUTF8CString(name) : nullptr) {}
    explicit TemporaryName(const std::string& name) : _string(ScriptStringCreate(name)) {}
    ~TemporaryName() {
        if (_string) ScriptStringRelease(_string);
    }
    // A copy would release the same string twice.
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ScriptStringRef get() const noexcept { return _string; }

private:
    ScriptStringRef _string;
};

// One budget is passed by reference through a whole conversion. Using up exactly the last value is
// still a success; only the next request sets exhausted, which then stays set. That flag lets
// callers tell "too large" from "this one value has no counterpart", since both come back as none.
struct ConversionBudget {
    size_t remaining = FLScriptConversionMaximumValues;
    bool exhausted = false;
    bool take() {
        if (remaining == 0) exhausted = true;
        if (exhausted) return false;
        --remaining;
        return true;
    }
};

ScriptValueRef toScript(ScriptContextRef ctx, const OBValue& value, int depth, ConversionBudget& budget) {
    if (!budget.take()) return nullptr;
    switch (value.kind()) {
        case OBValue::Kind::Null: return ScriptValueMakeNull(ctx);
        case OBValue::Kind::Bool: return ScriptValueMakeBoolean(ctx, value.boolValue());
        case OBValue::Kind::Integer:
        // Script numbers are doubles, so an integer beyond 2^53 may be rounded.
        case OBValue::Kind::Real: return ScriptValueMakeNumber(ctx, value.doubleValue());
        case OBValue::Kind::String: {
            TemporaryName text(value.string());  // the whole string, zero bytes included
            return ScriptValueMakeString(ctx, text.get());
        }
        case OBValue::Kind::Object: {
            Ref<OBURL> url = value.objectAs<OBURL>();
            return url ? ScriptValueMakeStringFromUTF8CString(ctx, url->absoluteString().c_str()) : nullptr;
        }
        case OBValue::Kind::Array: {
            // Each container adds two to the depth, so containers at 0, 2, 4, 6 and 8 pass and one
            // at 10 is refused: five levels. The refused container is left out of its parent, not
            // the whole tree.
            if (depth + 1 > FLScriptPlistMaximumDepth) return nullptr;
            ScriptObjectRef array = _JSArrayMake(ctx, nullptr);
            const OBArray& items = value.array();
            // An item that cannot be converted leaves its index unset, and later items keep their
            // own positions.
            for (size_t i = 0; i < items.size() && array; ++i)
                if (ScriptValueRef item = toScript(ctx, items[i], depth + 2, budget))
                    ScriptObjectSetPropertyWithOBString(ctx, array, std::to_string(i), item, kScriptPropertyAttributeNone, nullptr);
            // Once the budget is spent, the remaining items fail at once and the partly filled
            // array is discarded.
            return budget.exhausted ? nullptr : array;
        }
        case OBValue::Kind::Dictionary: {
            if (depth + 1 > FLScriptPlistMaximumDepth) return nullptr;
            ScriptObjectRef object = ScriptObjectMake(ctx, nullptr, nullptr);
            for (const auto& [key, item] : value.dictionary())
                if (ScriptValueRef converted = toScript(ctx, item, depth + 2, budget))
                    ScriptObjectSetPropertyWithOBString(ctx, object, key, converted, kScriptPropertyAttributeNone, nullptr);
            return budget.exhausted ? nullptr : object;
        }
        default: return nullptr;
    }
}

// The objects being converted, outermost first: one met again is a cycle.
struct ConversionPath {
    // Holds just the ancestors of the current value, so an object that appears twice side by side
    // is converted twice and is not taken for a cycle. The depth limit keeps this linear search
    // short.
    std::vector<ScriptValueRef> objects;
    bool contains(ScriptContextRef ctx, ScriptValueRef value) const {
        for (ScriptValueRef o : objects)
            if (ScriptValueIsStrictEqual(ctx, o, value)) return true;
        return false;
    }
};

// Declared ahead because the container converters and this function call each other.
std::optional<OBValue> fromScript(ScriptContextRef ctx, ScriptValueRef value, int depth, ConversionBudget& budget,
                                  ConversionPath& path);

std::optional<OBValue> arrayFromScript(ScriptContextRef ctx, ScriptObjectRef object, int depth, ConversionBudget& budget,
                                       ConversionPath& path) {
    ScriptValueRef exception = nullptr;
    ScriptValueRef lengthValue = ScriptObjectGetPropertyWithUTF8CString(ctx, object, "length", &exception);
    if (exception || !ScriptValueIsNumber(ctx, lengthValue)) return std::nullopt;
    const double length = ScriptValueToNumber(ctx, lengthValue, nullptr);
    // NaN passes every comparison below as false and would reach the cast.
    if (std::isnan(length)) return std::nullopt;
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined. −5 gives 0, 3.7 gives 3, and anything from 4294967295 up gives UINT32_MAX.
    const uint32_t count = length <= 0 ? 0 : length >= 4294967295.0 ? UINT32_MAX : uint32_t(length);
    OBArray items;
    // The length is the page's claim; reserving no more than the budget keeps a huge one from
    // allocating memory up front.
    items.reserve(std::min<size_t>(count, budget.remaining));
    for (uint32_t i = 0; i < count; ++i) {
        ScriptValueRef item = ScriptObjectGetPropertyAtIndex(ctx, object, i, &exception);
        // A throwing element gives up on the array form; fromScript then tries the object as a
        // dictionary.
        if (exception || !item) return std::nullopt;
        // Undefined elements are dropped and later ones move up: [1, undefined, 3] becomes two
        // items.
        if (ScriptValueIsUndefined(ctx, item)) {
            if (!budget.take()) return std::nullopt;  // holes cost too, so a huge length ends
            continue;
        }
        std::optional<OBValue> converted = fromScript(ctx, item, depth + 1, budget, path);
        if (budget.exhausted) return std::nullopt;
        // Other elements without a counterpart, such as null, keep their place as an empty
        // OBValue, so [1, null, 3] still has three items.
        items.push_back(converted ? std::move(*converted) : OBValue());
    }
    return OBValue(std::move(items));
}

std::optional<OBValue> dictionaryFromScript(ScriptContextRef ctx, ScriptObjectRef object, int depth,
                                            ConversionBudget& budget, ConversionPath& path) {
    OBDictionary entries;
    for (const std::string& name : ScriptObjectCopyPropertyNames(ctx, object)) {
        // Fresh for each property, so one throwing getter loses only its own entry. An array, by
        // contrast, is abandoned at the first throw.
        ScriptValueRef exception = nullptr;
        TemporaryName key(name);
        ScriptValueRef item = ScriptObjectGetProperty(ctx, object, key.get(), &exception);
        if (exception || !item || ScriptValueIsUndefined(ctx, item)) continue;
        std::optional<OBValue> converted = fromScript(ctx, item, depth, budget, path);
        if (budget.exhausted) return std::nullopt;
        if (converted) entries.set(name, std::move(*converted));
    }
    return OBValue(std::move(entries));
}

std::optional<OBValue> fromScript(ScriptContextRef ctx, ScriptValueRef value, int depth, ConversionBudget& budget,
                                  ConversionPath& path) {
    // The value is paid for before its type is known, so those that end up as none count too.
    if (!value || !budget.take()) return std::nullopt;
    switch (ScriptValueGetType(ctx, value)) {
        case kScriptTypeBoolean: return OBValue(ScriptValueToBoolean(ctx, value));
        case kScriptTypeNumber: return OBValue(ScriptValueToNumber(ctx, value, nullptr));
        case kScriptTypeString: {
            std::optional<std::string> text = OBStringCreateFromScriptString(ctx, value);
            return text ? std::optional<OBValue>(OBValue(std::move(*text))) : std::nullopt;
        }
        case kScriptTypeObject: {
            // Arrays add two to the depth and dictionaries one, since arrayFromScript raises it
            // again for its items. With containers accepted up to depth 10, that allows six nested
            // arrays or eleven nested dictionaries.
            if (depth > FLScriptObjectMaximumDepth || path.contains(ctx, value)) return std::nullopt;
            ScriptObjectRef object = ScriptValueToObject(ctx, value, nullptr);
            if (!object) return std::nullopt;
            // Must be matched by the pop below; there is no return between them, and a leftover
            // entry would make a later sibling look like a cycle.
            path.objects.push_back(value);
            std::optional<OBValue> converted;
            if (ScriptValueIsArray(ctx, value)) converted = arrayFromScript(ctx, object, depth + 1, budget, path);
            // Reached by plain objects and by arrays whose length or elements could not be read.
            // Budget spent on the failed array attempt is not given back.
            if (!converted && !budget.exhausted) converted = dictionaryFromScript(ctx, object, depth + 1, budget, path);
            path.objects.pop_back();
            return budget.exhausted ? std::nullopt : converted;
        }
        default: return std::nullopt;
    }
}

}  // namespace

ScriptValueRef ScriptValueGetPropertyWithUTF8CString(ScriptContextRef ctx, ScriptValueRef value, const char* name,
                                                     ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    if (!value || !name) return ScriptValueMakeUndefined(ctx);
    // Converts primitives as script does, so the length of a string value can be read here.
    ScriptObjectRef object = ScriptValueToObject(ctx, value, exception);
    if (!object) return ScriptValueMakeUndefined(ctx);
    return ScriptObjectGetPropertyWithUTF8CString(ctx, object, name, exception);
}

ScriptValueRef ScriptObjectGetPropertyWithUTF8CString(ScriptContextRef ctx, ScriptObjectRef object, const char* name,
                                                      ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    TemporaryName string(name);
    if (!object || !string.get()) return ScriptValueMakeUndefined(ctx);
    return ScriptObjectGetProperty(ctx, object, string.get(), exception);
}

ScriptObjectRef ScriptObjectGetPropertyWithUTF8CStringAsObject(ScriptContextRef ctx, ScriptObjectRef object,
                                                               const char* name, ScriptValueRef* exception) {
    ScriptValueRef value = ScriptObjectGetPropertyWithUTF8CString(ctx, object, name, exception);
    // No conversion of primitives here: a property holding a number or string answers none.
    if (!value || !ScriptValueIsObject(ctx, value)) return nullptr;
    return ScriptValueToObject(ctx, value, exception);
}

void ScriptObjectSetPropertyWithUTF8CString(ScriptContextRef ctx, ScriptObjectRef object, const char* name,
                                            ScriptValueRef value, ScriptPropertyAttributes attributes,
                                            ScriptValueRef* exception) {
    // A null value is ignored, so callers can pass the result of a make function straight in
    // without testing it.
    if (!ctx || !object || !name || !value) return;
    TemporaryName string(name);
    ScriptObjectSetProperty(ctx, object, string.get(), value, attributes, exception);
}

void ScriptObjectSetPropertyWithOBString(ScriptContextRef ctx, ScriptObjectRef object, const std::string& name,
                                         ScriptValueRef value, ScriptPropertyAttributes attributes,
                                         ScriptValueRef* exception) {
    if (!ctx || !object || !value) return;
    // Takes the std::string as a whole, so dictionary keys need not go through a C string.
    TemporaryName string(name);
    ScriptObjectSetProperty(ctx, object, string.get(), value, attributes, exception);
}

ScriptValueRef ScriptValueMakeStringFromUTF8CString(ScriptContextRef ctx, const char* text) {
    // Null text gives none, not an empty script string.
    if (!ctx || !text) return nullptr;
    TemporaryName string(text);
    return ScriptValueMakeString(ctx, string.get());
}

ScriptStringRef ScriptStringFromOBString(ScriptContextRef ctx, const std::string& string) {
    return ctx ? ScriptStringCreate(string) : nullptr;
}

std::optional<std::string> OBStringCreateFromScriptString(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx || !value) return std::nullopt;
    // May run the page's own toString. A throw is not reported to the caller; it shows only as
    // none.
    ScriptStringRef string = ScriptValueToStringCopy(ctx, value, nullptr);
    if (!string) return std::nullopt;
    // Copied out before the release, after which the script string must not be used.
    std::string text = ScriptStringUTF8(string);
    ScriptStringRelease(string);
    return text;
}

ScriptValueRef CallJSObjectFunctionIfItExists(ScriptContextRef ctx, ScriptObjectRef object, const char* name,
                                              size_t argumentCount, const ScriptValueRef arguments[],
                                              ScriptValueRef* exception) {
    ScriptObjectRef function = ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, object, name, exception);
    // None here means nothing was called; the exception argument tells whether reading the
    // property threw.
    if (!function || !ScriptObjectIsFunction(ctx, function)) return nullptr;
    return ScriptObjectCallAsFunction(ctx, function, object, argumentCount, arguments, exception);
}

ScriptObjectRef _JSArrayMake(ScriptContextRef ctx, ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    // Looked up on the global object for each call, so a page that replaces "Array" affects the
    // result. If the constructor throws, the exception stays set even though a plain object is
    // returned.
    ScriptObjectRef constructor = ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, ScriptContextGetGlobalObject(ctx), "Array", exception);
    if (constructor && ScriptObjectIsConstructor(ctx, constructor))
        if (ScriptObjectRef array = ScriptObjectCallAsConstructor(ctx, constructor, 0, nullptr, exception)) return array;
    return ScriptObjectMake(ctx, nullptr, nullptr);
}

ScriptObjectRef ScriptGetDocumentElement(ScriptContextRef ctx, ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    ScriptObjectRef document = ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, ScriptContextGetGlobalObject(ctx), "document", exception);
    return document ? ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, document, "documentElement", exception) : nullptr;
}

ScriptValueRef ScriptValueRefFromOBType(ScriptContextRef ctx, const OBValue& value) {
    if (!ctx) return nullptr;
    ConversionBudget budget;
    // The budget starts full for each top-level call and is never carried over to the next.
    ScriptValueRef converted = toScript(ctx, value, 0, budget);
    return budget.exhausted ? nullptr : converted;
}

std::optional<OBValue> OBTypeCreateFromScriptValueRef(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx || !value) return std::nullopt;
    ConversionBudget budget;
    ConversionPath path;
    // A top-level script null gives nullopt, unlike a null inside an array, which keeps its slot.
    return fromScript(ctx, value, 0, budget, path);
}
