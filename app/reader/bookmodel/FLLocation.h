#pragma once
// A reading location in a book: a document ordinal. Subclasses narrow it to a
// page, an anchor, a range, a CFI or a time. An object of exactly this class
// (not a subclass) stands for a whole document.
//
// Every location has a dictionary form: the class's own keys, "class" naming
// the kind, and the base class's dictionary under "super". Dictionaries come
// back from other devices through sync, so only registered kinds are rebuilt.
// Each class lists its fields once (`describeFields`); the stored forms,
// equality, hash, copy and description all come from that list.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class OBError;

// The platform's not-found value as the signed number ordinals, offsets and
// page numbers are kept in.
inline constexpr int64_t FLNotFound = int64_t(OBNotFound);

inline constexpr std::string_view FLLocationClassKey = "class";
inline constexpr std::string_view FLLocationOrdinalKey = "ordinal";
inline constexpr std::string_view FLLocationSuperKey = "super";

// What a location class tells about its fields. A class first lets its base
// describe its own, then starts its level and names each field of its own.
class FLLocationFields {
public:
    virtual ~FLLocationFields() = default;
    // The start of one class's fields: its level of the dictionary.
    virtual void level(std::string_view className) = 0;
    virtual void integer(std::string_view key, int64_t& value) = 0;
    virtual void real(std::string_view key, double& value) = 0;
    // A string; an empty one is left out of the stored forms and reads back empty.
    virtual void text(std::string_view key, std::string& value) = 0;
    // Any stored value that `valid` accepts. A field that is not `identity`
    // is stored but takes no part in equality, hash and copy.
    virtual void value(std::string_view key, OBValue& value, bool (*valid)(const OBValue&), bool identity = true) = 0;
};

class FLLocation : public OBObject, public OBSecureCoding {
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

    // "serializeLocationToData": the dictionary as a binary property list; empty
    // when the location cannot be stored.
    OBData serializeLocationToData() const;
    // The location of a binary (or XML) property list of its dictionary; null
    // with an error when the data is no property list, null when it is no location.
    static Ref<FLLocation> deserializeLocationFromData_error(const OBData& data, Ref<OBError>* outError);

    // The keyed-archive form: the fields under their own keys, flat. Unarchiving
    // takes location classes only, and their fields as plain values.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    std::optional<OBData> archivedData_error(Ref<OBError>* outError) const;
    static Ref<FLLocation> unarchivedLocationFromData_error(const OBData& data, Ref<OBError>* outError);

    // Rebuilds the dictionary of one registered kind.
    using Factory = std::function<Ref<FLLocation>(const OBDictionary&)>;
    // Adds (or replaces) a kind the factory may rebuild; kinds of other
    // subsystems ("FLPdfLocation") register themselves here.
    static void registerLocationClass(std::string className, Factory factory);
    static bool isRegisteredLocationClass(std::string_view className);
    // The factory of a kind whose dictionary its class reads as it is.
    template <class T>
    static Factory factoryOf() {
        return [](const OBDictionary& d) -> Ref<FLLocation> { return readInto(T::make(), d); };
    }

    // "copy": a new location of the same class with the same identity fields.
    Ref<FLLocation> copy() const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    // The identity fields as one flat dictionary (no levels, no "class").
    OBDictionary identityFields() const;

    static void obRegister(OBRegistry&);

    // The deepest "super" nesting a dictionary may have.
    static constexpr int kMaxDictionaryDepth = 8;

protected:
    explicit FLLocation(int64_t ordinal = 0) noexcept : _ordinal(ordinal) {}

    // The class's fields after its base's (see FLLocationFields).
    virtual void describeFields(FLLocationFields& fields);
    // After the fields were read: derives what depends on them; false rejects them.
    virtual bool fieldsDidLoad() { return true; }

    // Reads the fields from a dictionary of this class's shape.
    bool readLocationDictionary(const OBDictionary& dictionary);
    // Reads the flat identity fields (a copy's source).
    bool readIdentityFields(const OBDictionary& fields);
    template <class T>
    static Ref<T> readInto(Ref<T> location, const OBDictionary& dictionary) {
        FLLocation* base = location.get();  // the read is protected, reached through the base
        return base && base->readLocationDictionary(dictionary) ? location : Ref<T>();
    }

    // Null for an empty string, so key-value reads answer none.
    static OBValue stringOrNull(const std::string& s);

private:
    int64_t _ordinal = 0;
};
