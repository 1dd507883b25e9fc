/*
 * Checks that a property list has the layout of a keyed archive, then rebuilds its values by
 * following references into the object table. A read by key looks in the innermost frame; a
 * reference found there goes through decodeStored to decodeEntry, which passes containers to
 * decodeContainer and the rest to decodeObject, and both come back to decodeStored for what is
 * nested. The tables _decoded and _state run parallel to the object table, so an entry met twice
 * is built once and a cycle can be noticed. Once an error is recorded, reads of values by key
 * answer null, false or zero. No read can work before open has succeeded, because open sets up the
 * table and the first frame.
 */
#include "platform/core/OBKeyedUnarchiver.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <limits>

OB_REGISTERS(OBKeyedUnarchiver);

using K = OBKeyedArchiveKeys;

namespace {

// The vector is left allocated on purpose of lifetime: callers keep its address, and it stays
// valid even while other statics are being destroyed.
const std::vector<std::string>& noClasses() {
    static const auto* none = new std::vector<std::string>();
    return *none;
}

// A class passes when it is, or inherits from, one of the named classes. Names that are not
// registered are skipped, so an empty list or one of unknown names admits nothing.
bool classAllowed(const OBClass* cls, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (const OBClass* allowed = obClassNamed(name); allowed && cls->isSubclassOf(allowed)) return true;
    return false;
}

// Null passes under any list. Objects are matched by inheritance, but plain values by exact name:
// "text" passes for OBString and fails for OBNumber.
bool valueAllowed(const OBValue& v, const std::vector<std::string>& names) {
    if (v.isNull()) return true;
    if (v.isObject()) return classAllowed(v.object()->obClass(), names);
    std::string name = obCodingClassNameOfValue(v);
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

std::string listed(const std::vector<std::string>& names) {
    std::string out = "(";
    // A size above 1 means something already follows the opening bracket, so two names give "(A,
    // B)" and none give "()".
    for (const std::string& n : names) out += (out.size() > 1 ? ", " : "") + n;
    return out + ")";
}

Ref<OBPropertyListUID> uidOf(const OBValue& v) { return v.objectAs<OBPropertyListUID>(); }

// Keeps the frame and depth in step with the object being read, whatever initWithCoder does.
struct Nesting {
    std::vector<const OBDictionary*>& frames;
    int& depth;
    Nesting(std::vector<const OBDictionary*>& f, int& d, const OBDictionary* frame) : frames(f), depth(d) {
        frames.push_back(frame);
        ++depth;
    }
    // This also runs when an exception unwinds, as when fail raises under the raising policy, so
    // an outer object does not go on reading from an inner object's frame.
    ~Nesting() {
        frames.pop_back();
        --depth;
    }
};

}  // namespace

Ref<OBKeyedUnarchiver> OBKeyedUnarchiver::makeForReadingFromData_error(const OBData& data, Ref<OBError>* outError) {
    Ref<OBKeyedUnarchiver> u = adopt(new OBKeyedUnarchiver());
    u->_secure = true;
    return u->open(data, outError) ? u : nullptr;
}

Ref<OBKeyedUnarchiver> OBKeyedUnarchiver::makeForReadingWithData(const OBData& data) {
    Ref<OBKeyedUnarchiver> u = adopt(new OBKeyedUnarchiver());
    return u->open(data, nullptr) ? u : nullptr;
}

// The decoding state is set up last, after every check has passed, so a refused archive leaves
// _objects null. The makers drop the unarchiver in that case.
bool OBKeyedUnarchiver::open(const OBData& data, Ref<OBError>* outError) {
    Ref<OBError> plistError;
    _archive = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &plistError);
    // This reports through outError and not through fail, so the decoding failure policy has no
    // part in a refusal to open.
    auto refuse = [&](std::string message) {
        OBDictionary info;
        info.set(std::string(OBLocalizedDescriptionKey), OBValue("the data is not a keyed archive: " + message));
        if (plistError) info.set(std::string(OBUnderlyingErrorKey), OBValue(plistError));
        return obSetError(outError, OBError::make(std::string(OBCocoaErrorDomain), OBCoderReadCorruptError, std::move(info)));
    };
    if (plistError) return refuse(plistError->localizedDescription());
    const OBValue& archiver = _archive[K::archiver];
    const OBValue& version = _archive[K::version];
    const OBValue& top = _archive[K::top];
    const OBValue& objects = _archive[K::objects];
    if (!archiver.isString() || archiver.string() != OBKeyedArchiveArchiverName)
        return refuse("it was not written by the keyed archiver");
    if (!version.isInteger() || version.longLongValue() < 1) return refuse("its version is not valid");
    if (version.longLongValue() > OBKeyedArchiveVersion)
        return refuse("its version " + version.description() + " is newer than this reader understands");
    // The table must be non-empty before entry 0 is looked at. That entry has to be the null
    // marker, because decodeEntry answers null for index 0 without looking at the table.
    if (!top.isDictionary() || !objects.isArray() || objects.array().empty() || objects[0].string() != K::null)
        return refuse("its top level or object table is missing");
    // This points into _archive, as the frames do, so _archive must not be changed or replaced
    // while decoding goes on.
    _objects = &objects.array();
    _decoded.resize(_objects->size());
    _state.assign(_objects->size(), 0);
    // The bottom frame is the top-level dictionary, which serves the keys read outside any object.
    // Nesting pushes the entries being read above it.
    _frames = {&top.dictionary()};
    return true;
}

OBValue OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(const std::vector<std::string>& classNames,
                                                                    const OBData& data, Ref<OBError>* outError) {
    Ref<OBKeyedUnarchiver> u = makeForReadingFromData_error(data, outError);
    if (!u) return {};
    OBValue root = u->containsValueForKey(OBKeyedArchiveRootObjectKey)
                       ? u->decodeObjectOfClasses_forKey(classNames, OBKeyedArchiveRootObjectKey)
                       : u->fail("the archive has no root object");
    u->finishDecoding();
    // outError is written only on failure, so a caller who reuses an error variable has to clear
    // it first.
    if (u->error()) obSetError(outError, u->error());
    return root;
}

OBValue OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error(const OBClass* cls, const OBData& data,
                                                                  Ref<OBError>* outError) {
    return unarchivedObjectOfClasses_fromData_error({cls ? cls->name() : std::string()}, data, outError);
}

OBValue OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(const OBData& data, Ref<OBError>* outError) {
    // Built by hand because neither maker fits: one turns secure coding on, the other drops the
    // reason when opening fails.
    Ref<OBKeyedUnarchiver> u = adopt(new OBKeyedUnarchiver());
    if (!u->open(data, outError)) return {};
    OBValue root = u->containsValueForKey(OBKeyedArchiveRootObjectKey) ? u->decodeObjectForKey(OBKeyedArchiveRootObjectKey)
                                                                        : u->fail("the archive has no root object");
    u->finishDecoding();
    if (u->error()) obSetError(outError, u->error());
    return root;
}

OBValue OBKeyedUnarchiver::unarchiveObjectWithData(const OBData& data) {
    // Empty data answers null here; passed further it would be refused as no archive and raise.
    if (data.empty()) return {};
    Ref<OBError> error;
    OBValue root = unarchiveTopLevelObjectWithData_error(data, &error);
    if (error) throw OBException(OBInvalidUnarchiveOperationException, error->localizedDescription());
    return root;
}

OBValue OBKeyedUnarchiver::unarchiveObjectWithFile(std::string_view path) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    return data ? unarchiveObjectWithData(*data) : OBValue();
}

void OBKeyedUnarchiver::setClass_forClassName(OBClass* cls, std::string_view className) {
    // A later call for the same name replaces the earlier one, and a null class makes objects of
    // that name fail to decode. The names decodeEntry treats as containers never reach this map.
    _classes[std::string(className)] = cls;
}

// The null result lets callers write "return fail(...)". Under the raising policy failWithError
// throws, and the return is not reached.
OBValue OBKeyedUnarchiver::fail(std::string message) {
    failWithError(obCoderError(OBCoderReadCorruptError, message));
    return {};
}

// Only the innermost frame is searched, so an object cannot see the keys of the object that holds
// it. The pointer leads into _archive.
const OBValue* OBKeyedUnarchiver::stored(std::string_view key) const {
    return _frames.empty() ? nullptr : _frames.back()->find(obArchiveStoredKey(key));
}

bool OBKeyedUnarchiver::containsValueForKey(std::string_view key) const { return stored(key) != nullptr; }

OBValue OBKeyedUnarchiver::decodeObjectForKey(std::string_view key) {
    const OBValue* s = stored(key);
    if (_error || !s) return {};
    // Under secure coding, the classes the enclosing decode allows (none at the top).
    const Allowed* allowed = nullptr;
    // With no enclosing list, the empty list refuses any object, while strings, numbers and
    // containers of them still come through, since only objects are checked during decoding.
    if (_secure) allowed = _allowed.empty() ? &noClasses() : _allowed.back();
    return decodeStored(*s, allowed);
}

OBValue OBKeyedUnarchiver::decodeObjectOfClasses_forKey(const std::vector<std::string>& classNames,
                                                        std::string_view key) {
    const OBValue* s = stored(key);
    if (_error || !s) return {};
    // While this list is on the stack, a decodeObjectForKey called from a nested initWithCoder
    // takes it as its own limit.
    _allowed.push_back(&classNames);
    OBValue v = decodeStored(*s, _secure ? &classNames : nullptr);
    _allowed.pop_back();
    if (_error) return {};
    // This check also runs without secure coding. It is the one that catches plain values and
    // containers of the wrong kind, because decodeEntry and decodeObject compare only objects with
    // the list.
    if (!valueAllowed(v, classNames))
        return fail("the value for key '" + std::string(key) + "' is of class " + obCodingClassNameOfValue(v) +
                    ", not of the classes asked for " + listed(classNames));
    return v;
}

OBValue OBKeyedUnarchiver::decodeStored(const OBValue& stored, const Allowed* allowed) {
    if (Ref<OBPropertyListUID> uid = uidOf(stored)) return decodeEntry(uid->value(), allowed);
    return stored;  // scalars and bytes are stored in place
}

// Turns a table index into its value. The state goes from 0 to 1 before the entry's contents are
// read and to 2 afterwards; a bare scalar goes straight to 2.
OBValue OBKeyedUnarchiver::decodeEntry(uint64_t index, const Allowed* allowed) {
    if (index >= _objects->size()) return fail("an object reference lies outside the object table");
    if (index == 0) return {};
    const OBValue& known = _decoded[index];
    // An object is recorded before it reads itself, so a reference back to it finds state 1 and
    // gets the same, still unfinished object.
    if (_state[index] == 2 || (_state[index] == 1 && known.isObject())) {
        // An object met again (a cycle comes back to the object being read) is checked again.
        if (allowed && known.isObject() && !classAllowed(known.object()->obClass(), *allowed))
            return fail("an object of class " + obClassNameOf(known.object().get()) +
                        " is not of the classes allowed here " + listed(*allowed));
        return known;
    }
    // Containers are recorded only when complete, so state 1 without an object means that, say,
    // array entry 3 has reference 3 among its elements. Following it would recurse without end.
    if (_state[index] == 1) return fail("the archive holds a cycle through an array or dictionary");
    // Each level uses several native stack frames, so the limit keeps a long chain of references
    // from exhausting the stack.
    if (_depth >= OBKeyedArchiveMaximumDepth) return fail("the archive nests objects too deeply");
    const OBValue& entry = (*_objects)[index];
    if (!entry.isDictionary()) {
        // A bare entry has to be a plain value such as a string. A reference is an object too, so
        // an entry that merely points to another entry is refused.
        if (entry.isArray() || entry.isObject()) return fail("object table entry " + std::to_string(index) + " is not an object");
        _state[index] = 2;
        return _decoded[index] = entry;
    }
    // The class is itself a reference to another entry, which holds the name. That entry is read
    // straight from the table, without touching state or depth.
    Ref<OBPropertyListUID> classRef = uidOf(entry[K::cls]);
    const OBValue* description = classRef && classRef->value() < _objects->size() ? &(*_objects)[classRef->value()] : nullptr;
    if (!description || !(*description)[K::className].isString())
        return fail("object table entry " + std::to_string(index) + " has no class");
    const std::string& className = (*description)[K::className].string();
    _state[index] = 1;
    // The frame must be in place before decodeObject runs, because initWithCoder finds its keys
    // through it.
    Nesting nest(_frames, _depth, &entry.dictionary());
    // These three names are settled before any class lookup, so they come back as plain values and
    // not as instances.
    bool container = className == "OBArray" || className == "OBDictionary" || className == "OBValue";
    OBValue v = container ? decodeContainer(index, entry.dictionary(), className, allowed)
                          : decodeObject(index, entry.dictionary(), className, allowed);
    _state[index] = 2;
    // After an error the slot is set back to null, which drops the half-read object that
    // decodeObject had recorded.
    return _decoded[index] = _error ? OBValue() : v;
}

// The list is handed on unchanged to the elements, and the container's own class is not checked
// here. An array inside an allowed object therefore passes without being named, while objects in
// it must still match.
OBValue OBKeyedUnarchiver::decodeContainer(uint64_t index, const OBDictionary& entry, const std::string& className,
                                           const Allowed* allowed) {
    const OBValue& elements = entry[K::elements];
    if (className == "OBValue") {
        const OBValue& encoding = entry[K::encoding];
        const OBValue& bytes = entry[K::bytes];
        if (!encoding.isString() || !bytes.isData()) return fail("a structure value is incomplete");
        return OBValue::structure(encoding.string(), bytes.data().bytes(), bytes.data().length());
    }
    if (!elements.isArray()) return fail("object table entry " + std::to_string(index) + " has no elements");
    if (className == "OBArray") {
        OBArray out;
        out.reserve(elements.array().size());
        // A failing element does not end the loop; decodeEntry replaces the whole array with null
        // afterwards.
        for (const OBValue& e : elements.array()) out.push_back(decodeStored(e, allowed));
        return OBValue(std::move(out));
    }
    const OBValue& keys = entry[K::keys];
    // Equal lengths are what allow one index to be used for both arrays below.
    if (!keys.isArray() || keys.array().size() != elements.array().size())
        return fail("object table entry " + std::to_string(index) + " has keys and values that do not pair");
    OBDictionary out;
    for (size_t i = 0; i < keys.array().size() && !_error; ++i) {
        OBValue key = decodeStored(keys[i], allowed);
        if (!key.isString()) return fail("a dictionary key is not a string");
        out.set(key.string(), decodeStored(elements[i], allowed));
    }
    return OBValue(std::move(out));
}

OBClass* OBKeyedUnarchiver::classForName(const std::string& name) const {
    auto it = _classes.find(name);
    // A class set by setClass_forClassName wins over a registered class of the same name.
    return it != _classes.end() ? it->second : obClassNamed(name);
}

OBValue OBKeyedUnarchiver::decodeObject(uint64_t index, const OBDictionary&, const std::string& className,
                                        const Allowed* allowed) {
    // The checks below apply to the mapped class, not to the archived name, so a caller has to
    // allow the class that will really be made.
    OBClass* cls = classForName(className);
    if (!cls) return fail("cannot decode an object of class " + className + ": no such class is registered");
    // Checked before anything is made, so an unexpected class never runs.
    if (allowed && !classAllowed(cls, *allowed))
        return fail("an object of class " + cls->name() + " is not of the classes allowed here " + listed(*allowed));
    OBProtocol* coding = obProtocolNamed("OBCoding");
    if (!coding || !cls->conformsTo(coding)) return fail("class " + cls->name() + " does not adopt OBCoding");
    // Being on the allowed list is not enough: the class must adopt OBSecureCoding as well.
    if (_secure && !obClassSupportsSecureCoding(cls))
        return fail("class " + cls->name() + " does not adopt OBSecureCoding, which this unarchiver requires");
    Ref<OBObject> object = cls->makeInstance();
    auto* codable = dynamic_cast<OBCoding*>(object.get());
    // The cast gives null both for a missing instance and for one that is not an OBCoding, so one
    // test covers both.
    if (!codable) return fail("an object of class " + cls->name() + " cannot be made");
    _decoded[index] = OBValue(object);  // references back to it while it reads itself find it
    bool ok = codable->initWithCoder(this);
    // Looked at before ok, so that an error met inside the object is not followed by the vaguer
    // message below, and an object that ignored the error is still rejected.
    if (_error) return {};
    if (!ok) return fail("an object of class " + cls->name() + " could not read itself");
    return OBValue(object);
}

// A scalar stored under the key (null when absent); another kind of value fails the decode.
const OBValue* OBKeyedUnarchiver::number(std::string_view key) {
    const OBValue* s = stored(key);
    if (_error || !s) return nullptr;
    if (!s->isNumber()) {
        fail("the value for key '" + std::string(key) + "' is not a number");
        return nullptr;
    }
    return s;
}

bool OBKeyedUnarchiver::decodeBoolForKey(std::string_view key) {
    const OBValue* v = number(key);
    return v && v->boolValue();
}

int32_t OBKeyedUnarchiver::decodeInt32ForKey(std::string_view key) {
    int64_t v = decodeInt64ForKey(key);
    // Reading 64 bits first makes the range test possible: 1 << 40 is above 2147483647, so it
    // fails instead of being cut to its low bits. After an earlier error the value is 0 and
    // passes.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        fail("the value for key '" + std::string(key) + "' does not fit in 32 bits");
        return 0;
    }
    return int32_t(v);
}

int64_t OBKeyedUnarchiver::decodeInt64ForKey(std::string_view key) {
    const OBValue* v = number(key);
    return v ? v->longLongValue() : 0;
}

float OBKeyedUnarchiver::decodeFloatForKey(std::string_view key) {
    const OBValue* v = number(key);
    return v ? v->floatValue() : 0;
}

double OBKeyedUnarchiver::decodeDoubleForKey(std::string_view key) {
    const OBValue* v = number(key);
    return v ? v->doubleValue() : 0;
}

const uint8_t* OBKeyedUnarchiver::decodeBytesForKey_returnedLength(std::string_view key, size_t* length) {
    // Cleared first, so that every early return leaves a length of 0 beside the null pointer.
    if (length) *length = 0;
    const OBValue* s = stored(key);
    if (_error || !s) return nullptr;
    if (!s->isData()) {
        fail("the value for key '" + std::string(key) + "' is not bytes");
        return nullptr;
    }
    if (length) *length = s->data().length();
    // The bytes belong to the archive held by this unarchiver, so the caller must copy them if
    // they are needed for longer.
    return s->data().bytes();
}

void OBKeyedUnarchiver::obRegister(OBRegistry& r) {
    r.def<OBKeyedUnarchiver, OBCoder>("OBKeyedUnarchiver")
        .exposed("finishDecoding", &OBKeyedUnarchiver::finishDecoding)
        .factory({});
}
