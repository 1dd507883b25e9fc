/*
 * Turns locations into dictionaries, property list data and keyed archives and back, and copies,
 * compares and hashes them. A class states its fields once, in describeFields, and each operation
 * sends a different FLLocationFields visitor through it, so the order and keys given there shape
 * all the stored forms. The reading visitors remember a failure instead of stopping, and
 * fieldsDidLoad has the last word once the fields are in. A dictionary finds its class through a
 * table of factories by name, so a class has to be registered before its dictionaries can be read.
 */
#include "app/reader/bookmodel/FLLocation.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <typeinfo>
#include <vector>

OB_REGISTERS(FLLocation);

namespace {

// Look-ups share the lock; registering a class takes it alone.
struct LocationKinds {
    std::shared_mutex lock;
    std::map<std::string, FLLocation::Factory, std::less<>> factories;
};

LocationKinds& kinds() {
    // Made on the first call, so a class cannot register too early, and never destroyed, so
    // look-ups still work while the process shuts down.
    static LocationKinds* k = new LocationKinds;  // lives for the process
    return *k;
}

// Returns a copy, so the factory runs after the lock is released and may use the table itself. An
// unknown name gives an empty function.
FLLocation::Factory factoryFor(std::string_view className) {
    LocationKinds& k = kinds();
    std::shared_lock read(k.lock);
    auto it = k.factories.find(className);
    return it == k.factories.end() ? FLLocation::Factory() : it->second;
}

// The chain of dictionaries from the top down through "super", without
// recursing, so a hostile nesting cannot exhaust the stack; empty when it is
// deeper than allowed.
std::vector<const OBDictionary*> superChain(const OBDictionary& top) {
    // The pointers reach into `top`, which has to outlive the chain.
    std::vector<const OBDictionary*> chain{&top};
    for (;;) {
        const OBValue* next = chain.back()->find(FLLocationSuperKey);
        if (!next || !next->isDictionary()) return chain;
        // Tested only when a further level exists, so the top dictionary may have
        // kMaxDictionaryDepth levels below it and is refused at one more.
        if (int(chain.size()) > FLLocation::kMaxDictionaryDepth) return {};
        chain.push_back(&next->dictionary());
    }
}

bool readInteger(const OBValue& value, int64_t& out) {
    if (value.isInteger()) {
        // An unsigned value beyond the signed range is no ordinal or offset of ours.
        if (value.isUnsigned() && value.unsignedLongLongValue() > uint64_t(std::numeric_limits<int64_t>::max()))
            return false;
        out = value.longLongValue();
        return true;
    }
    // 12.0 reads as 12, while 12.5, NaN and infinity are refused. The 9.2e18 bound lies just under
    // 2^63, about 9.223e18, so the cast cannot overflow.
    if (value.isReal()) {  // another writer may store whole numbers as reals
        double d = value.doubleValue();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return false;
        out = int64_t(d);
        return true;
    }
    return false;
}

bool readReal(const OBValue& value, double& out) {
    if (!(value.isInteger() || value.isReal())) return false;
    out = value.doubleValue();
    return std::isfinite(out);
}

// Null counts as the empty string because the writers leave empty texts out.
bool readText(const OBValue& value, std::string& out) {
    if (value.isNull()) out.clear();
    else if (value.isString()) out = value.string();
    else return false;
    return true;
}

// Writes each class's fields as one level; nests them when done.
class DictionaryWriter : public FLLocationFields {
public:
    void level(std::string_view className) override {
        // The put calls write into the last level, so describeFields has to announce a level
        // before its first field.
        _levels.emplace_back();
        _levels.back().set(std::string(FLLocationClassKey), OBValue(className));
    }
    void integer(std::string_view key, int64_t& v) override { put(key, OBValue(v)); }
    void real(std::string_view key, double& v) override { put(key, OBValue(v)); }
    void text(std::string_view key, std::string& v) override {
        if (!v.empty()) put(key, OBValue(v));
    }
    void value(std::string_view key, OBValue& v, bool (*)(const OBValue&), bool) override {
        if (!v.isNull()) put(key, v);
    }

    // Wraps from the base outwards: levels base, middle and top become top, holding middle under
    // "super", which holds base. The levels are moved out, so the writer is spent afterwards.
    OBDictionary nested(const std::string& topClassName) && {
        OBDictionary out;
        for (OBDictionary& level : _levels) {
            if (!out.empty()) level.set(std::string(FLLocationSuperKey), OBValue(std::move(out)));
            out = std::move(level);
        }
        // The outermost class entry is overwritten with the object's runtime class name, since
        // that entry picks the factory on reading.
        if (!out.empty()) out.set(std::string(FLLocationClassKey), OBValue(topClassName));
        return out;
    }

private:
    void put(std::string_view key, OBValue v) { _levels.back().set(std::string(key), std::move(v)); }
    std::vector<OBDictionary> _levels;
};

// Ignores the fields and just learns how many levels a class describes, which tells
// readLocationDictionary how much of a chain it needs.
class LevelCounter : public FLLocationFields {
public:
    void level(std::string_view) override { ++count; }
    void integer(std::string_view, int64_t&) override {}
    void real(std::string_view, double&) override {}
    void text(std::string_view, std::string&) override {}
    void value(std::string_view, OBValue&, bool (*)(const OBValue&), bool) override {}
    size_t count = 0;
};

// Reads fields from the dictionary of each level (base first), or from one flat dictionary.
class FieldReader : public FLLocationFields {
public:
    // Levels base first; a flat reader reads every level from the one dictionary.
    FieldReader(std::vector<const OBDictionary*> levels, bool flat)
        : _levels(std::move(levels)), _flat(flat) {}
    void level(std::string_view) override {
        // The index is one ahead of the level being read: the first call makes it 1 and at() then
        // reads _levels[0]. A flat reader stays on the single dictionary.
        if (!_flat) ++_index;
    }
    // After a failure the && skips the read, so the remaining fields keep the values they had.
    void integer(std::string_view key, int64_t& v) override { _ok = _ok && readInteger(at(key), v); }
    void real(std::string_view key, double& v) override { _ok = _ok && readReal(at(key), v); }
    void text(std::string_view key, std::string& v) override { _ok = _ok && readText(at(key), v); }
    void value(std::string_view key, OBValue& v, bool (*valid)(const OBValue&), bool identity) override {
        if (_flat && !identity) return;  // a copy leaves them out
        const OBValue& found = at(key);
        // The field's own check decides whether a missing value is acceptable.
        _ok = _ok && valid(found);
        if (_ok) v = found;
    }
    bool ok() const { return _ok; }

private:
    const OBValue& at(std::string_view key) const { return (*_levels[_flat ? 0 : _index - 1])[key]; }
    std::vector<const OBDictionary*> _levels;
    size_t _index = 0;
    bool _flat;
    bool _ok = true;
};

// The identity fields as one flat dictionary.
class IdentityCollector : public FLLocationFields {
public:
    void level(std::string_view) override {}
    // All levels share one dictionary, so two levels of a class must not use the same key, or the
    // later would replace the earlier. Empty texts are kept here, unlike in the stored forms.
    void integer(std::string_view key, int64_t& v) override { fields.set(std::string(key), OBValue(v)); }
    void real(std::string_view key, double& v) override { fields.set(std::string(key), OBValue(v)); }
    void text(std::string_view key, std::string& v) override { fields.set(std::string(key), OBValue(v)); }
    void value(std::string_view key, OBValue& v, bool (*)(const OBValue&), bool identity) override {
        if (identity) fields.set(std::string(key), v);
    }
    OBDictionary fields;
};

// Writes the fields under their own keys into a keyed archive.
class CoderWriter : public FLLocationFields {
public:
    explicit CoderWriter(OBCoder* coder) : _coder(coder) {}
    void level(std::string_view) override {}
    void integer(std::string_view key, int64_t& v) override { _coder->encodeInt64_forKey(v, key); }
    void real(std::string_view key, double& v) override { _coder->encodeDouble_forKey(v, key); }
    void text(std::string_view key, std::string& v) override {
        // Leaves the key out for an empty text; CoderReader reads that back as "".
        if (!v.empty()) _coder->encodeObject_forKey(OBValue(v), key);
    }
    void value(std::string_view key, OBValue& v, bool (*)(const OBValue&), bool) override {
        if (!v.isNull()) _coder->encodeObject_forKey(v, key);
    }

private:
    OBCoder* _coder;
};

// Reads them back, taking plain values only: no object of any class comes out of a location's fields.
class CoderReader : public FLLocationFields {
public:
    explicit CoderReader(OBCoder* coder) : _coder(coder) {}
    void level(std::string_view) override {}
    void integer(std::string_view key, int64_t& v) override {
        // Presence is asked first because a decoded 0 would not tell a missing number from a
        // stored zero.
        if (present(key)) v = _coder->decodeInt64ForKey(key);
    }
    void real(std::string_view key, double& v) override {
        if (present(key)) v = _coder->decodeDoubleForKey(key);
        _ok = _ok && std::isfinite(v);
    }
    void text(std::string_view key, std::string& v) override {
        _ok = _ok && readText(_coder->decodeObjectOfClasses_forKey({"OBString"}, key), v);
    }
    void value(std::string_view key, OBValue& v, bool (*valid)(const OBValue&), bool) override {
        OBValue found = _coder->decodeObjectOfClasses_forKey(
            {"OBArray", "OBDictionary", "OBString", "OBNumber", "OBData", "OBDate"}, key);
        _ok = _ok && valid(found);
        // Assigned only after the check, so a refused value never reaches the location.
        if (_ok) v = std::move(found);
    }
    // An error the coder noted itself fails the read too, even when each field looked right.
    bool ok() const { return _ok && !_coder->error(); }

private:
    bool present(std::string_view key) {
        _ok = _ok && _coder->containsValueForKey(key);
        return _ok;
    }
    OBCoder* _coder;
    bool _ok = true;
};

}  // namespace

Ref<FLLocation> FLLocation::make() { return adopt(new FLLocation()); }

Ref<FLLocation> FLLocation::makeWithOrdinal(int64_t ordinal) { return adopt(new FLLocation(ordinal)); }

// Compares the exact class, so a location of a derived class gives false.
bool FLLocation::isOrdinalOnlyLocation() const { return obClass() == obClassOf<FLLocation>(); }

void FLLocation::describeFields(FLLocationFields& fields) {
    fields.level("FLLocation");
    fields.integer(FLLocationOrdinalKey, _ordinal);
}

// A plain location with ordinal 3 gives one dictionary holding its class name and the 3; a class
// that describes more levels carries that one under "super".
OBDictionary FLLocation::serializeLocationToDictionary() const {
    DictionaryWriter writer;
    const_cast<FLLocation*>(this)->describeFields(writer);  // the writer only reads
    return std::move(writer).nested(obClassNameOf(this));
}

bool FLLocation::readLocationDictionary(const OBDictionary& dictionary) {
    LevelCounter counter;
    describeFields(counter);
    std::vector<const OBDictionary*> chain = superChain(dictionary);
    // Also covers a chain that was too deep, which comes back empty. A longer chain is accepted
    // and its extra innermost levels are ignored: with two levels wanted from top, middle and
    // base, the reader gets middle, then top.
    if (chain.size() < counter.count) return false;
    // The class's own level is the top; its bases' follow under "super".
    std::vector<const OBDictionary*> levels(chain.rend() - long(counter.count), chain.rend());
    FieldReader reader(std::move(levels), false);
    describeFields(reader);
    // A false result can leave some fields already changed, so the object should not be used after
    // it.
    return reader.ok() && fieldsDidLoad();
}

// Fields outside the identity are not touched and keep the values the object already has.
bool FLLocation::readIdentityFields(const OBDictionary& fields) {
    FieldReader reader({&fields}, true);
    describeFields(reader);
    return reader.ok() && fieldsDidLoad();
}

OBDictionary FLLocation::identityFields() const {
    IdentityCollector collector;
    const_cast<FLLocation*>(this)->describeFields(collector);  // the collector only reads
    return std::move(collector.fields);
}

Ref<FLLocation> FLLocation::deserializeLocationFromDictionary(const OBDictionary& dictionary) {
    const OBValue& className = dictionary[FLLocationClassKey];
    // The depth is checked before a factory is looked up, so an overly nested dictionary never
    // reaches one.
    if (!className.isString() || superChain(dictionary).empty()) return nullptr;
    Factory factory = factoryFor(className.string());
    return factory ? factory(dictionary) : nullptr;
}

Ref<FLLocation> FLLocation::deserializeLocationFromDictionary(const OBValue& dictionary) {
    return dictionary.isDictionary() ? deserializeLocationFromDictionary(dictionary.dictionary()) : nullptr;
}

OBData FLLocation::serializeLocationToData() const {
    OBDictionary dictionary = serializeLocationToDictionary();
    // Empty data stands for failure here, whether there was nothing to write or the property list
    // could not be made; no error is passed on.
    if (dictionary.empty()) return {};
    std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(std::move(dictionary)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    return data ? std::move(*data) : OBData();
}

Ref<FLLocation> FLLocation::deserializeLocationFromData_error(const OBData& data, Ref<OBError>* outError) {
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, outError);
    // Data that parses but describes no known location gives null as well, and this step reports
    // nothing through outError.
    return deserializeLocationFromDictionary(plist);
}

void FLLocation::encodeWithCoder(OBCoder* coder) {
    CoderWriter writer(coder);
    describeFields(writer);
}

// fieldsDidLoad is reached only when the reader took all the fields.
bool FLLocation::initWithCoder(OBCoder* coder) {
    CoderReader reader(coder);
    describeFields(reader);
    return reader.ok() && fieldsDidLoad();
}

std::optional<OBData> FLLocation::archivedData_error(Ref<OBError>* outError) const {
    // The `true` demands secure coding of what is archived. The const_cast is there because the
    // value wraps a non-const object.
    return OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
        OBValue(const_cast<FLLocation*>(this)), true, outError);
}

Ref<FLLocation> FLLocation::unarchivedLocationFromData_error(const OBData& data, Ref<OBError>* outError) {
    return OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<FLLocation>(data, outError);
}

void FLLocation::registerLocationClass(std::string className, Factory factory) {
    LocationKinds& k = kinds();
    std::unique_lock write(k.lock);
    // Registering a name again replaces its factory.
    k.factories[std::move(className)] = std::move(factory);
}

bool FLLocation::isRegisteredLocationClass(std::string_view className) { return bool(factoryFor(className)); }

Ref<FLLocation> FLLocation::copy() const {
    // Built from the runtime class, so a derived location is copied as its own kind. Null when the
    // class gives no instance or the new object refuses the fields.
    Ref<FLLocation> fresh = obCast<FLLocation>(obClass()->makeInstance());
    return fresh && fresh->readIdentityFields(identityFields()) ? fresh : nullptr;
}

bool FLLocation::isEqual(const OBObject* other) const {
    if (other == this) return true;
    auto* location = dynamic_cast<const FLLocation*>(other);
    // The typeid test also separates C++ types that share one registered class, so equality stays
    // the same in both directions.
    return location && location->obClass() == obClass() && typeid(*location) == typeid(*this) &&
           location->identityFields() == identityFields();
}

// Uses the same fields as isEqual, which keeps the hashes of equal locations equal; a change to
// one has to be made in the other.
size_t FLLocation::hash() const { return OBValue(identityFields()).hash(); }

std::string FLLocation::description() const {
    std::string out = "<" + obClassNameOf(this) + ":";
    // An array is shown by its length alone, so one of four entries prints as "4 steps".
    for (const auto& [key, value] : identityFields())
        out += " " + key + "=" + (value.isArray() ? std::to_string(value.count()) + " steps" : value.stringValue());
    return out + ">";
}

OBValue FLLocation::stringOrNull(const std::string& s) { return s.empty() ? OBValue() : OBValue(s); }

void FLLocation::obRegister(OBRegistry& r) {
    r.def<FLLocation, OBObject>("FLLocation")
        .property("ordinal", &FLLocation::ordinal, &FLLocation::setOrdinal)
        .exposed("copy", &FLLocation::copy)
        .exposed("serializeLocationToDictionary", &FLLocation::serializeLocationToDictionary)
        .exposed("serializeLocationToData", &FLLocation::serializeLocationToData)
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &FLLocation::encodeWithCoder)
        .exposed("initWithCoder:", &FLLocation::initWithCoder)
        .classMethod("supportsSecureCoding", &FLLocation::supportsSecureCoding)
        .classMethod("deserializeLocationFromDictionary:",
                     static_cast<Ref<FLLocation> (*)(const OBDictionary&)>(&FLLocation::deserializeLocationFromDictionary));
    // Without this entry a dictionary whose class is "FLLocation" would read back as null.
    registerLocationClass("FLLocation", factoryOf<FLLocation>());
}
