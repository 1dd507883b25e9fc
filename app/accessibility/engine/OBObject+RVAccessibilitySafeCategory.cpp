/*
 * Reads values, instance variables and associated objects by key without letting a wrong name or
 * type reach the caller as an exception or a misread. Keyed reads pass through one lookup that
 * catches the undefined-key exception, then one check of class and type encoding, and the typed
 * reads turn a rejected value into a default. Failures are reported only while validation checks
 * are on. The casts, ivar read and block runner also work out whether a failure should abort, and
 * hand that decision to the caller or act on it. Registration at the end puts the reads on the
 * root class.
 */
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBWeakAssociation.h"

#include <algorithm>
#include <cstring>
#include <execinfo.h>

// Ends the argument list of __RVAccessibilityStringForVariables. It is recognised by its text, so
// any string with the same content ends the list too.
const std::string __RVAccessibilityStringForVariablesSentinel = "__RVAccessibilityStringForVariablesSentinel";

namespace {

bool reporting() { return RVAccessibilityShouldPerformValidationChecks(); }

std::string classNameOf(const OBObject* object) {
    const OBClass* cls = object ? object->obClass() : nullptr;
    return cls ? cls->name() : std::string("(null)");
}

// Reports with the after-launch flag and applies the abort out-parameter rule.
template <class... A>
void reportWithOutParameter(bool* outShouldAbort, std::string_view format, const A&... args) {
    bool abortNow = __RVAccessibilityHandleValidationErrorWithDescription(
        RVAccessibilityShouldCrashOnValidationErrorAfterLaunch(), false, format, args...);
    // A caller that passes the flag receives the decision and has to act on it; without a flag the
    // abort happens right here.
    if (outShouldAbort) *outShouldAbort = abortNow;
    else if (abortNow) RVAccessibilityAbort();
}

template <class T>
T structFor(const OBObject* object, std::string_view key) {
    // Only the encoding of T itself is accepted, so structAs is reached just for a value whose
    // encoding is that of T.
    OBValue v = rvaxValidatedValueForKey(object, key, nullptr, {OBStructEncoding<T>::value});
    return v.isNull() ? T{} : v.structAs<T>();
}

std::string callStack() {
    void* frames[32];
    int n = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, n);
    std::string out = "(\n";
    // backtrace_symbols returns null when it cannot allocate; the loop is then skipped and the
    // text is an empty pair of brackets.
    for (int i = 0; symbols && i < n; ++i) out += std::string("    ") + symbols[i] + "\n";
    // The strings lie inside the one block that backtrace_symbols allocated, so a single free
    // releases them all.
    std::free(symbols);
    return out + ")";
}

// With remove set, an empty OBValue goes in instead of the value. The setters below ask for this
// when the value equals the default, so a default is not kept as a boxed value.
void setRetained(const OBObject* object, const void* key, OBValue value, bool remove) {
    obSetAssociatedObject(object, key, remove ? OBValue() : std::move(value), OBAssociationPolicy::Retain);
}

}  // namespace

// A null object gives an empty value with no report. Only OBException is caught; any other
// exception type passes through to the caller.
OBValue rvaxValueForKey(const OBObject* object, std::string_view key) {
    if (!object) return {};
    try {
        return obValueForKey(object, key);
    } catch (const OBException& e) {
        if (reporting())
            RVAccessibilityReportAfterLaunch("Caught exception '%@' while calling %s: Undefined key: %@, for class %@",
                                             e.name(), "rvaxValueForKey:", key, classNameOf(object));
    }
    return {};
}

namespace {

template <class List>
OBValue validatedValue(const OBObject* object, std::string_view key, const OBClass* expectedClass,
                       const List& encodings) {
    // An empty result ends the check without a second report: either the lookup has already
    // reported the key, or the property simply holds nothing.
    OBValue value = rvaxValueForKey(object, key);
    if (value.isNull()) return {};
    // A value that is not an object at all, such as a boxed number, fails a class expectation just
    // as an object of the wrong class does.
    if (expectedClass && !(value.isObject() && obIsKindOfClass(value.object().get(), expectedClass))) {
        if (reporting())
            RVAccessibilityReportAfterLaunch("Value for key %@ on object <%@: %p> is not an %@; class: %@; value: %@", key,
                                             classNameOf(object), object, expectedClass->name(),
                                             value.isObject() ? classNameOf(value.object().get()) : value.typeEncoding(),
                                             value);
        return {};
    }
    // An empty list of encodings means that any type will do, once the class check has passed.
    if (encodings.size() == 0) return value;
    const std::string actual = value.typeEncoding();
    for (std::string_view e : encodings)
        if (e == actual) return value;
    if (reporting()) {
        std::string expected;
        // The separator carries the inner quotes and the format adds the outer ones, so encodings
        // i and c are shown as "i", "c".
        for (std::string_view e : encodings) expected += (expected.empty() ? "" : "\", \"") + std::string(e);
        RVAccessibilityReportAfterLaunch(
            "Value for key %@ on object <%@: %p> doesn't encapsulate the right type; value: %@; actual type encoding: "
            "\"%s\"; %s: \"%s\".",
            key, classNameOf(object), object, value, actual,
            encodings.size() > 1 ? "expected type encodings" : "expected type encoding", expected);
    }
    return {};
}

// Size and alignment of the first type of an encoding, advancing past it; size 0 when it cannot be told.
struct EncodedLayout {
    // Alignment starts at 1 because the struct case divides by it when rounding up.
    size_t size = 0, alignment = 1;
};
// Takes exactly one type off the front of e and leaves the rest, which lets the struct case call
// it again for each member. Once a size of 0 comes back, the position in e no longer means
// anything.
EncodedLayout layoutOf(std::string_view& e) {
    if (e.empty()) return {};
    const char c = e.front();
    e.remove_prefix(1);
    switch (c) {
        case 'c': case 'C': case 'B': return {1, 1};
        case 's': case 'S': return {2, 2};
        case 'i': case 'I': case 'f': return {4, 4};
        case 'q': case 'Q': case 'd': return {8, 8};
        case '@': case '#': case ':': case '*':
            // An object may be written as a bare @, as @? for a block, or as @ followed by a
            // quoted class name. The extra characters belong to the same pointer and must go too,
            // or they would be read as the next member.
            if (c == '@' && !e.empty() && e.front() == '?') e.remove_prefix(1);
            if (c == '@' && !e.empty() && e.front() == '"') {
                // The search starts after the opening quote; if no closing quote follows, the
                // whole rest is consumed.
                size_t end = e.find('"', 1);
                e.remove_prefix(end == std::string_view::npos ? e.size() : end + 1);
            }
            return {sizeof(void*), alignof(void*)};
        case '^': {
            // For "^{A=ii}q" the loop runs until the closing brace brings depth back to 0 and
            // leaves "q". A further ^ does not end the loop, so "^^i" is consumed whole as one
            // pointer.
            int depth = 0;  // skip the pointee, braces included
            while (!e.empty()) {
                const char p = e.front();
                if (p == '{') ++depth;
                else if (p == '}') --depth;
                e.remove_prefix(1);
                if (depth <= 0 && p != '^') break;
            }
            return {sizeof(void*), alignof(void*)};
        }
        case '{': {
            // A struct written without '=' names no members, so its size cannot be told.
            size_t equals = e.find('=');
            if (equals == std::string_view::npos) return {};
            e.remove_prefix(equals + 1);
            EncodedLayout whole;
            while (!e.empty() && e.front() != '}') {
                EncodedLayout member = layoutOf(e);
                // One member of unknown size makes the offsets after it unknown, so the whole
                // struct is given up.
                if (member.size == 0) return {};
                // Rounds the running size up to the member's alignment, then adds the member. For
                // "{S=cd}" the char ends at 1, the double starts at 8 and the size becomes 16.
                whole.size = (whole.size + member.alignment - 1) / member.alignment * member.alignment + member.size;
                whole.alignment = std::max(whole.alignment, member.alignment);
            }
            // Rejects a struct with no closing brace and one without members.
            if (e.empty() || whole.size == 0) return {};
            e.remove_prefix(1);
            // Tail padding: "{S=dc}" reaches 9 bytes and is rounded to 16, the multiple of its
            // alignment of 8, as the C++ layout does.
            whole.size = (whole.size + whole.alignment - 1) / whole.alignment * whole.alignment;
            return whole;
        }
        default: return {};
    }
}

}  // namespace

OBValue rvaxValidatedValueForKey(const OBObject* object, std::string_view key, const OBClass* expectedClass,
                                 std::initializer_list<std::string_view> encodings) {
    return validatedValue(object, key, expectedClass, encodings);
}

OBValue rvaxValidatedValueForKey(const OBObject* object, std::string_view key, const OBClass* expectedClass,
                                 std::span<const std::string> encodings) {
    // The list ends at its first empty string, so "q", "", "d" checks against "q" only. If the
    // first string is empty nothing is left, and values of any type are accepted.
    size_t n = 0;
    while (n < encodings.size() && !encodings[n].empty()) ++n;
    return validatedValue(object, key, expectedClass, encodings.first(n));
}

size_t rvaxSizeOfTypeEncoding(std::string_view encoding) {
    EncodedLayout layout = layoutOf(encoding);
    // The encoding has to be one type and no more: "i" gives 4, while "ii" leaves a character over
    // and gives 0.
    return encoding.empty() ? layout.size : 0;
}

// Returns true only when the property's own bytes were copied. With a null destination or an
// encoding of unknown size it returns false and writes nothing; in every other case it fills size
// bytes of the destination. Both destination and a non-null fallback must therefore have room for
// the size the encoding implies.
bool rvaxStructValue(const OBObject* object, void* destination, std::string_view key, std::string_view encoding,
                     const void* fallback) {
    const size_t size = rvaxSizeOfTypeEncoding(encoding);
    if (!destination || size == 0) return false;
    OBValue value = rvaxValidatedValueForKey(object, key, nullptr, {encoding});
    // The encoding has matched by now, but the stored size is compared as well, since memcpy
    // trusts the size computed from the text.
    const bool read = !value.isNull() && value.structSize() == size;
    if (read) std::memcpy(destination, value.structBytes(), size);
    else if (fallback) std::memcpy(destination, fallback, size);
    else std::memset(destination, 0, size);
    return read;
}

bool rvaxBoolValueForKey(const OBObject* o, std::string_view k) {
    // Takes an int or a char as well as a bool. A value of another encoding, such as "q", is
    // rejected by the check and read as an empty one.
    return rvaxValidatedValueForKey(o, k, nullptr, {"i", "c", "B"}).boolValue();
}
int32_t rvaxIntValueForKey(const OBObject* o, std::string_view k) {
    return int32_t(rvaxValidatedValueForKey(o, k, nullptr, {"i"}).longLongValue());
}
uint32_t rvaxUnsignedIntValueForKey(const OBObject* o, std::string_view k) {
    // Accepts the signed encoding as well as the unsigned one, and the result is cut to 32 bits.
    return uint32_t(rvaxValidatedValueForKey(o, k, nullptr, {"i", "I"}).unsignedLongLongValue());
}
int64_t rvaxIntegerValueForKey(const OBObject* o, std::string_view k) {
    return rvaxValidatedValueForKey(o, k, nullptr, {"q"}).longLongValue();
}
uint64_t rvaxUnsignedIntegerValueForKey(const OBObject* o, std::string_view k) {
    return rvaxValidatedValueForKey(o, k, nullptr, {"q", "Q"}).unsignedLongLongValue();
}
float rvaxFloatValueForKey(const OBObject* o, std::string_view k) {
    return float(rvaxValidatedValueForKey(o, k, nullptr, {"f"}).doubleValue());
}
double rvaxDoubleValueForKey(const OBObject* o, std::string_view k) {
    return rvaxValidatedValueForKey(o, k, nullptr, {"d"}).doubleValue();
}
// Time intervals and GFFloat values share the double read, so a property held as a float ("f") is
// rejected here.
double rvaxTimeIntervalValueForKey(const OBObject* o, std::string_view k) { return rvaxDoubleValueForKey(o, k); }
double rvaxGFFloatValueForKey(const OBObject* o, std::string_view k) { return rvaxDoubleValueForKey(o, k); }
OBRange rvaxRangeValueForKey(const OBObject* o, std::string_view k) {
    OBValue v = rvaxValidatedValueForKey(o, k, nullptr, {OBStructEncoding<OBRange>::value});
    return v.isNull() ? OBRange{0, 0} : v.structAs<OBRange>();
}
GFPoint rvaxGFPointValueForKey(const OBObject* o, std::string_view k) { return structFor<GFPoint>(o, k); }
GFSize rvaxGFSizeValueForKey(const OBObject* o, std::string_view k) { return structFor<GFSize>(o, k); }
GFRect rvaxGFRectValueForKey(const OBObject* o, std::string_view k) { return structFor<GFRect>(o, k); }
GFAffineTransform rvaxGFAffineTransformValueForKey(const OBObject* o, std::string_view k) {
    OBValue v = rvaxValidatedValueForKey(o, k, nullptr, {OBStructEncoding<GFAffineTransform>::value});
    // The missing value is written out as six zeros, which is not the identity transform: a caller
    // that applies it unchecked collapses everything to the origin.
    return v.isNull() ? GFAffineTransform{0, 0, 0, 0, 0, 0} : v.structAs<GFAffineTransform>();
}

// Reads an instance variable directly, without going through key lookup. The name is resolved on
// the object's class and the declared encoding is compared before the read, because reading with a
// wrong type would misinterpret the stored bytes. Each failure gives an empty value.
OBValue __RVAccessibilitySafeIvarForKey(const OBObject* object, std::string_view name, std::string_view encoding,
                                        bool* outShouldAbort) {
    // Cleared before any early return, so the caller can test the flag after every call.
    if (outShouldAbort) *outShouldAbort = false;
    if (!object) return {};
    const OBClass* cls = object->obClass();
    const OBIvar* ivar = cls ? cls->ivarNamed(name) : nullptr;
    if (!ivar) {
        if (reporting())
            reportWithOutParameter(outShouldAbort, "Failed to retrieve ivar for key %@ from instance of class %@.", name,
                                   classNameOf(object));
        return {};
    }
    const std::string actual = ivar->encoding();
    if (!RVAccessibilityEncodingsMatch(encoding, actual)) {
        if (reporting())
            reportWithOutParameter(outShouldAbort, "%@ : Ivar is not the right type: %s [Should be: %s was: %s]",
                                   classNameOf(object), name, encoding, actual);
        return {};
    }
    return ivar->read(object);
}

// A safe category is a class of its own that names the class it applies to; objects are not
// instances of it. The cast therefore asks the category for its target's name, finds that class in
// the registry and tests the object against it. On success the same pointer comes back, and on
// failure null.
OBObject* __RVAccessibilityCastAsSafeCategory(const OBClass* category, OBObject* object, bool validate,
                                              bool* outShouldAbort) {
    if (outShouldAbort) *outShouldAbort = false;
    if (!object || !category) return nullptr;
    // The validate argument silences only the reports; the result of the cast is the same either
    // way.
    const bool report = validate && reporting();
    std::string targetName = obSend<std::string>(category, obSel("rvaxTargetClassName"));
    if (targetName.empty()) {
        if (report)
            reportWithOutParameter(outShouldAbort, "Couldn't find target class name for safe category class %@",
                                   category->name());
        return nullptr;
    }
    // The target is looked up by name at run time, so a class that is not registered leads to a
    // report and a null result.
    OBClass* target = OBRegistry::shared().classNamed(targetName);
    if (!target) {
        if (report)
            reportWithOutParameter(outShouldAbort, "Couldn't find target class named %@ for safe category class %@",
                                   targetName, category->name());
        return nullptr;
    }
    if (obIsKindOfClass(object, target)) return object;
    if (report)
        reportWithOutParameter(outShouldAbort, "Failed to cast object <%@: %p> as safe category %@", classNameOf(object),
                               object, category->name());
    return nullptr;
}

// A null object is an ordinary null result and is not reported. A null class is a failed cast, and
// the report then shows the class as "(null)".
OBObject* __RVAccessibilityCastAsClass(const OBClass* cls, OBObject* object, bool validate, bool* outShouldAbort) {
    if (outShouldAbort) *outShouldAbort = false;
    if (!object) return nullptr;
    if (cls && obIsKindOfClass(object, cls)) return object;
    if (validate && reporting())
        reportWithOutParameter(outShouldAbort, "Failed to cast object <%@: %p> as class %@", classNameOf(object), object,
                               cls ? cls->name() : std::string("(null)"));
    return nullptr;
}

// Follows the same rules as the class cast, but tests conformance to the protocol instead of
// descent from a class.
OBObject* __RVAccessibilityCastAsProtocol(const OBProtocol* protocol, OBObject* object, bool validate,
                                          bool* outShouldAbort) {
    if (outShouldAbort) *outShouldAbort = false;
    if (!object) return nullptr;
    if (protocol && obConformsToProtocol(object, protocol)) return object;
    if (validate && reporting())
        reportWithOutParameter(outShouldAbort, "Failed to cast object <%@: %p> as protocol %@", classNameOf(object),
                               object, protocol ? protocol->name() : std::string("(null)"));
    return nullptr;
}

// The result is the abort decision, not success: false means that the block finished, was empty,
// or threw while reporting was off or without a need to abort. A caught exception stops here, so
// whatever the block had left to do is skipped. Exceptions that are neither OBException nor
// std::exception still propagate.
bool __RVAccessibilityPerformSafeBlock(const std::function<void()>& block) {
    if (!block) return false;
    try {
        block();
        return false;
    } catch (const OBException& e) {
        if (!reporting()) return false;
        return __RVAccessibilityHandleValidationErrorWithDescription(
            RVAccessibilityShouldCrashOnValidationErrorAfterLaunch(), false,
            "Caught exception '%@' while performing safe block; reason: '%@'. Stacktrace: %@.", e.name(), e.reason(),
            callStack());
    } catch (const std::exception& e) {
        if (!reporting()) return false;
        // A standard exception has no name to ask for, so a fixed one fills that place in the
        // message and what() supplies the reason.
        return __RVAccessibilityHandleValidationErrorWithDescription(
            RVAccessibilityShouldCrashOnValidationErrorAfterLaunch(), false,
            "Caught exception '%@' while performing safe block; reason: '%@'. Stacktrace: %@.",
            std::string("std::exception"), std::string(e.what()), callStack());
    }
}

Ref<OBObject> __RVAccessibilityGetAssociatedObject(const OBObject* object, const void* key) {
    // Weak associations are stored in their own form and need their own getter, so the kind is
    // asked first. Callers can then read a key without knowing which setter wrote it.
    if (obIsAssociatedWeakObject(object, key)) return obGetAssociatedWeakObject(object, key);
    return obGetAssociatedObject(object, key).object();
}
// The association holds a reference, so the value lives at least as long as the association; use
// the non-retained form for a back reference that would otherwise close a cycle.
void __RVAccessibilitySetAssociatedObject(const OBObject* object, const void* key, OBObject* value) {
    obSetAssociatedObject(object, key, OBValue(value), OBAssociationPolicy::Retain);
}
void __RVAccessibilitySetAssociatedNonRetainedObject(const OBObject* object, const void* key, OBObject* value) {
    obSetAssociatedWeakObject(object, key, value);
}
void __RVAccessibilitySetAssociatedCopiedObject(const OBObject* object, const void* key, const OBValue& value) {
    obSetAssociatedObject(object, key, value, OBAssociationPolicy::Copy);
}
OBValue __RVAccessibilityGetAssociatedValue(const OBObject* object, const void* key) {
    return obGetAssociatedObject(object, key);
}
bool __RVAccessibilityGetAssociatedBool(const OBObject* o, const void* k) { return obGetAssociatedObject(o, k).boolValue(); }
// Only true is ever stored; false takes the removal path.
void __RVAccessibilitySetAssociatedBool(const OBObject* o, const void* k, bool v) { setRetained(o, k, OBValue(true), !v); }
uint64_t __RVAccessibilityGetAssociatedUnsignedInteger(const OBObject* o, const void* k) {
    return obGetAssociatedObject(o, k).unsignedLongLongValue();
}
void __RVAccessibilitySetAssociatedUnsignedInteger(const OBObject* o, const void* k, uint64_t v) {
    setRetained(o, k, obBox(v), v == 0);
}
OBRange __RVAccessibilityGetAssociatedRange(const OBObject* o, const void* k) {
    OBValue v = obGetAssociatedObject(o, k);
    return v.isNull() ? OBRange{0, 0} : v.structAs<OBRange>();
}
void __RVAccessibilitySetAssociatedRange(const OBObject* o, const void* k, OBRange v) {
    // Only the range with both parts zero is dropped, as the getter gives {0, 0} for an absent
    // entry anyway. A range such as {5, 0} is kept, since its location would be lost.
    setRetained(o, k, obBox(v), v.location == 0 && v.length == 0);
}
double __RVAccessibilityGetAssociatedTimeInterval(const OBObject* o, const void* k) {
    return obGetAssociatedObject(o, k).doubleValue();
}
void __RVAccessibilitySetAssociatedTimeInterval(const OBObject* o, const void* k, double v) {
    // Negative zero equals 0.0 as well and is dropped with it.
    setRetained(o, k, obBox(v), v == 0.0);
}
double __RVAccessibilityGetAssociatedGFFloat(const OBObject* o, const void* k) { return obGetAssociatedObject(o, k).doubleValue(); }
void __RVAccessibilitySetAssociatedGFFloat(const OBObject* o, const void* k, double v) { setRetained(o, k, obBox(v), v == 0.0); }
GFRect __RVAccessibilityGetAssociatedGFRect(const OBObject* o, const void* k) {
    OBValue v = obGetAssociatedObject(o, k);
    // An absent entry reads as GFRect{}, the same value that the setter drops, so setting and
    // getting agree.
    return v.isNull() ? GFRect{} : v.structAs<GFRect>();
}
void __RVAccessibilitySetAssociatedGFRect(const OBObject* o, const void* k, GFRect v) {
    setRetained(o, k, obBox(v), v == GFRect{});
}

// Joins the non-empty strings: with comma set, "a", "", "b", sentinel, "c" gives "a, b". Items
// that are not strings count as empty.
std::string __RVAccessibilityStringForVariables(bool comma, std::initializer_list<OBValue> items) {
    std::string out;
    bool first = true;
    for (const OBValue& item : items) {
        std::string text = item.isString() ? item.string() : std::string();
        // The sentinel is not looked for in the first position, where its text would be joined
        // like any other. An empty first item still uses up that position, because first is
        // cleared before the empty check.
        if (!first && text == __RVAccessibilityStringForVariablesSentinel) break;
        first = false;
        if (text.empty()) continue;
        // The separator depends on what has been written, not on the item's index, so leading
        // empty items leave no stray separator.
        if (!out.empty()) out += comma ? ", " : " ";
        out += text;
    }
    return out;
}

// True only if the object both conforms to the protocol and implements the selector. A null
// selector or protocol is reported unless assertions are skipped; a null object just gives false.
bool rvaxRespondsToSelectorFromExtrasProtocol(const OBObject* object, OBSel selector, const OBProtocol* protocol,
                                              bool skipAssertions) {
    const bool report = !skipAssertions && reporting();
    if (report && !selector) RVAccessibilityReportAfterLaunch("Selector can't be null.");
    if (report && !protocol) RVAccessibilityReportAfterLaunch("Protocol can't be null.");
    if (!selector || !protocol || !object) return false;
    // Decides the reporting below: only a selector that the protocol requires is worth a report,
    // and an optional one that is absent gives a silent false.
    const bool required = bool(protocol->methodDescription(selector, true, true));
    if (!obConformsToProtocol(object, protocol)) {
        if (report && required)
            RVAccessibilityReportAfterLaunch("<%@: %p> doesn't conform to the protocol: %@", classNameOf(object), object,
                                             protocol->name());
        return false;
    }
    // Conformance is a declaration and does not prove that the method exists, so the object itself
    // is asked as well.
    const bool responds = obRespondsToSelector(object, selector);
    if (!responds && report && required)
        RVAccessibilityReportAfterLaunch("<%@: %p> doesn't respond to the following abstract method: %@",
                                         classNameOf(object), object, selector.name());
    return responds;
}

namespace {

// Gives a plain read the receiver, selector, argument shape that the runtime calls. The read is a
// template argument, so each one yields a separate function whose address can be registered.
template <auto Read>
auto rootRead(OBObject* self, OBSel, std::string key) {
    return Read(self, key);
}

OBValue rootValidatedValue(OBObject* self, OBSel, std::string key, OBClass* expectedClass, std::string encoding) {
    // An empty string here stands for no expectation and has to become an empty list; passed on as
    // a list of one, it would be compared with the actual encoding as text.
    if (encoding.empty()) return rvaxValidatedValueForKey(self, key, expectedClass, {});
    return rvaxValidatedValueForKey(self, key, expectedClass, {std::string_view(encoding)});
}
OBValue rootValidatedValueOfEncodings(OBObject* self, OBSel, std::string key, OBClass* expectedClass,
                                      std::vector<std::string> encodings) {
    // The explicit span selects the overload that cuts the list at its first empty string.
    return rvaxValidatedValueForKey(self, key, expectedClass, std::span<const std::string>(encodings));
}
void rootStructValue(OBObject* self, OBSel, void* destination, std::string key, std::string encoding,
                     const void* fallback) {
    // The runtime operation returns nothing, so whether the value was read or replaced by the
    // fallback is not visible to its callers.
    rvaxStructValue(self, destination, key, encoding, fallback);
}

bool rootRespondsFromExtras(OBObject* self, OBSel, OBSel selector, std::string protocol) {
    return rvaxRespondsToSelectorFromExtrasProtocol(self, selector, OBRegistry::shared().protocolNamed(protocol), false);
}
// Differs from the operation above only in the last argument, which turns off every report for
// protocols whose methods may be absent.
bool rootRespondsFromOptionalExtras(OBObject* self, OBSel, OBSel selector, std::string protocol) {
    return rvaxRespondsToSelectorFromExtrasProtocol(self, selector, OBRegistry::shared().protocolNamed(protocol), true);
}

}  // namespace

OB_REGISTERS_FN(obRegisterOBObjectRVAccessibilitySafeCategory);

// The guarded reads as operations of every object, so category code found by
// name (and the textbook layer) reaches them through the runtime too.
void obRegisterOBObjectRVAccessibilitySafeCategory(OBRegistry&) {
    OBClass* root = obClassOf<OBObject>();
    // Methods added to the root class are inherited by every class below it, and a class that
    // defines the same selector overrides them.
    auto add = [root](const char* selector, const OBImp* imp) { root->addMethod(obSel(selector), imp); };
    add("rvaxValueForKey:", obImpFromFunction(&rootRead<&rvaxValueForKey>));
    add("rvaxBoolValueForKey:", obImpFromFunction(&rootRead<&rvaxBoolValueForKey>));
    add("rvaxIntValueForKey:", obImpFromFunction(&rootRead<&rvaxIntValueForKey>));
    add("rvaxUnsignedIntValueForKey:", obImpFromFunction(&rootRead<&rvaxUnsignedIntValueForKey>));
    add("rvaxIntegerValueForKey:", obImpFromFunction(&rootRead<&rvaxIntegerValueForKey>));
    add("rvaxUnsignedIntegerValueForKey:", obImpFromFunction(&rootRead<&rvaxUnsignedIntegerValueForKey>));
    add("rvaxFloatValueForKey:", obImpFromFunction(&rootRead<&rvaxFloatValueForKey>));
    add("rvaxDoubleValueForKey:", obImpFromFunction(&rootRead<&rvaxDoubleValueForKey>));
    add("rvaxTimeIntervalValueForKey:", obImpFromFunction(&rootRead<&rvaxTimeIntervalValueForKey>));
    add("rvaxRangeValueForKey:", obImpFromFunction(&rootRead<&rvaxRangeValueForKey>));
    add("rvaxGFFloatValueForKey:", obImpFromFunction(&rootRead<&rvaxGFFloatValueForKey>));
    add("rvaxGFPointValueForKey:", obImpFromFunction(&rootRead<&rvaxGFPointValueForKey>));
    add("rvaxGFSizeValueForKey:", obImpFromFunction(&rootRead<&rvaxGFSizeValueForKey>));
    add("rvaxGFRectValueForKey:", obImpFromFunction(&rootRead<&rvaxGFRectValueForKey>));
    add("rvaxGFAffineTransformValueForKey:", obImpFromFunction(&rootRead<&rvaxGFAffineTransformValueForKey>));
    add("rvaxStructValue:forKey:ofExpectedType:fallbackValue:", obImpFromFunction(&rootStructValue));
    // RVAccessibilitySafeCategory_Private: what the typed reads are built on.
    add("_rvaxValidatedValueForKey:expectedClass:expectedTypeEncoding:", obImpFromFunction(&rootValidatedValue));
    add("_rvaxValidatedValueForKey:expectedClass:possibleExpectedTypeEncodings:",
        obImpFromFunction(&rootValidatedValueOfEncodings));
    // Coordinate defaults; canvas categories convert canvas bounds to the screen.
    add("rvaxFrameFromBounds:", obImpFromFunction(+[](OBObject*, OBSel, GFRect r) { return r; }));
    // The defaults return their argument unchanged, so for an object without its own conversion
    // bounds and frame coordinates coincide.
    add("rvaxFramePointFromBoundsPoint:", obImpFromFunction(+[](OBObject*, OBSel, GFPoint p) { return p; }));
    add("rvaxBoundsPointFromFramePoint:", obImpFromFunction(+[](OBObject*, OBSel, GFPoint p) { return p; }));
    add("rvaxScreenScale", obImpFromFunction(+[](OBObject*, OBSel) { return 1.0; }));
    add("rvaxRespondsToSelector:fromExtrasProtocol:", obImpFromFunction(&rootRespondsFromExtras));
    add("rvaxRespondsToSelector:fromOptionalExtrasProtocol:", obImpFromFunction(&rootRespondsFromOptionalExtras));
}
