#pragma once
// A reading location in a book: a document ordinal. Subclasses narrow it to a
// page, an anchor, a range, a CFI or a time. An object of exactly this class
// (not a subclass) stands for a whole document.
//
// Every location has a dictionary form: the class's own keys, "class" naming
// the kind, and the base class's dictionary under "super". Dictionaries come
// back from other devices through sync, so only registered kinds are rebuilt.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBError;

// The platform's not-found value: the largest signed 64-bit integer.
inline constexpr int64_t FLNotFound = INT64_MAX;

inline constexpr std::string_view FLLocationClassKey = "class";
inline constexpr std::string_view FLLocationOrdinalKey = "ordinal";
inline constexpr std::string_view FLLocationSuperKey = "super";

class FLLocation : public OBObject {
public:
    // "init": ordinal 0.
    static Ref<FLLocation> make();
    // "initWithOrdinal:"
    static Ref<FLLocation> makeWithOrdinal(int64_t ordinal);

    int64_t ordinal() const noexcept { return _ordinal; }
    void setOrdinal(int64_t ordinal) noexcept { _ordinal = ordinal; }

    // True for an object of exactly FLLocation: an ordinal-only location.
    bool isOrdinalOnlyLocation() const;

    // "serializeLocationToDictionary". Empty when the location cannot be stored.
    virtual OBDictionary serializeLocationToDictionary() const;

    // "deserializeLocationFromDictionary:": a location of the kind "class" names,
    // when that kind is registered and every value has its type; null otherwise.
    static Ref<FLLocation> deserializeLocationFromDictionary(const OBDictionary& dictionary);
    static Ref<FLLocation> deserializeLocationFromDictionary(const OBValue& dictionary);

    // Rebuilds the dictionary of one registered kind.
    using Factory = std::function<Ref<FLLocation>(const OBDictionary&)>;
    // Adds (or replaces) a kind the factory may rebuild; kinds of other
    // subsystems ("FLPdfLocation") register themselves here.
    static void registerLocationClass(std::string className, Factory factory);
    static bool isRegisteredLocationClass(std::string_view className);

    // "copy": a new location of the same class carrying the fields that make
    // up its identity.
    Ref<FLLocation> copy() const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

    // The deepest "super" nesting a dictionary may have.
    static constexpr int kMaxDictionaryDepth = 8;

protected:
    explicit FLLocation(int64_t ordinal = 0) noexcept : _ordinal(ordinal) {}

    // Reads this class's keys, and its bases' from "super"; false when a value
    // is missing or of the wrong type. Each class reads one level.
    virtual bool readLocationDictionary(const OBDictionary& dictionary);
    // Copies the identity fields of another location of the same class.
    virtual void assignLocation(const FLLocation& other);
    // Fields equal; the classes are already known to be the same.
    virtual bool isEqualToLocation(const FLLocation& other) const;
    virtual size_t locationHash() const;
    // The fields for description(), after the ordinal.
    virtual std::string describeFields() const { return {}; }

    // One level of the dictionary: the class's own keys, "class" and "super".
    static OBDictionary nestedDictionary(std::string_view className, OBDictionary own, OBDictionary base);
    // The dictionary under "super", or null.
    static const OBDictionary* superDictionary(const OBDictionary& dictionary);
    // Rebuilds a fresh location from a dictionary; null when it does not read.
    template <class T>
    static Ref<T> readInto(Ref<T> location, const OBDictionary& dictionary) {
        FLLocation* base = location.get();  // the read is protected, reached through the base
        return base && base->readLocationDictionary(dictionary) ? location : Ref<T>();
    }

    // Typed reads of dictionary values. Integers may arrive as integral reals.
    static bool readInteger(const OBValue& value, int64_t& out);
    static bool readReal(const OBValue& value, double& out);
    // A string, or null/absent (which reads as the empty string).
    static bool readOptionalString(const OBValue& value, std::string& out);
    // Null for an empty string, so key-value reads answer none.
    static OBValue stringOrNull(const std::string& s);

private:
    int64_t _ordinal = 0;
};
