/*
 * Flattens a graph of values into one table of entries that refer to each other by index, then
 * writes it as a binary property list. Each encodeObject call turns its value into an index
 * through reference, which recurses into containers and objects, while scalars go straight into
 * the frame of the object being encoded. What can't be encoded is recorded as an error and
 * replaced by index 0, the null entry, so encoding runs on and the error is looked at after
 * finishEncoding. Finishing moves the table and the top frame out, so encoding afterwards raises.
 */
#include "platform/core/OBKeyedArchiver.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <cstring>

OB_REGISTERS(OBKeyedArchiver);

using K = OBKeyedArchiveKeys;

std::string obCodingClassNameOfValue(const OBValue& value) {
    switch (value.kind()) {
        case OBValue::Kind::String: return "OBString";
        case OBValue::Kind::Bool:
        case OBValue::Kind::Integer:
        case OBValue::Kind::Real: return "OBNumber";
        case OBValue::Kind::Data: return "OBData";
        case OBValue::Kind::Date: return "OBDate";
        case OBValue::Kind::Array: return "OBArray";
        case OBValue::Kind::Dictionary: return "OBDictionary";
        case OBValue::Kind::Struct: return "OBValue";
        case OBValue::Kind::Object: return obClassNameOf(value.object().get());
        default: return "OBNull";
    }
}

std::string obArchiveStoredKey(std::string_view key) {
    // A caller's "$class" becomes "$$class" and can't overwrite the coder's own entry; "$$class"
    // becomes "$$$class", so distinct keys stay distinct.
    return key.starts_with('$') ? "$" + std::string(key) : std::string(key);
}

namespace {

OBValue uid(uint64_t id) { return OBValue(OBPropertyListUID::make(id)); }

// Equal leaves are stored once: the key tells kind, encoding and bytes apart.
std::string leafKey(const OBValue& v) {
    std::string key = v.kindName();
    key += ':';
    key += v.typeEncoding();
    key += ':';
    // Raw bytes, not text, so doubles that differ in the last bit, or 0.0 and -0.0, stay separate
    // entries. The integers -1 and 2^64-1 give the same eight bytes; only the encoding in front
    // can tell them apart.
    auto bits = [&](auto x) { key.append(reinterpret_cast<const char*>(&x), sizeof x); };
    switch (v.kind()) {
        case OBValue::Kind::Bool: bits(v.boolValue()); break;
        case OBValue::Kind::Integer: bits(v.unsignedLongLongValue()); break;
        case OBValue::Kind::Real: bits(v.doubleValue()); break;
        case OBValue::Kind::Date: bits(v.date().timeIntervalSinceReferenceDate()); break;
        case OBValue::Kind::String: key += v.string(); break;
        case OBValue::Kind::Data: key += v.data().view(); break;
        default: break;
    }
    return key;
}

std::vector<std::string> classChain(const OBClass* cls) {
    std::vector<std::string> chain;
    for (; cls; cls = cls->superclass()) chain.push_back(cls->name());
    return chain;
}

}  // namespace

// Entry 0 is the "$null" string, so index 0 means null in every reference; the single frame is the
// top level. That string isn't entered in _leafIds, so a real "$null" string gets an index of its
// own.
OBKeyedArchiver::OBKeyedArchiver(bool secure) : _secure(secure), _objects{OBValue(K::null)}, _frames(1) {}

Ref<OBKeyedArchiver> OBKeyedArchiver::make() { return adopt(new OBKeyedArchiver(false)); }

Ref<OBKeyedArchiver> OBKeyedArchiver::makeRequiringSecureCoding(bool requiresSecureCoding) {
    return adopt(new OBKeyedArchiver(requiresSecureCoding));
}

std::optional<OBData> OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
    const OBValue& root, bool requiresSecureCoding, Ref<OBError>* outError) {
    Ref<OBKeyedArchiver> archiver = makeRequiringSecureCoding(requiresSecureCoding);
    archiver->encodeObject_forKey(root, OBKeyedArchiveRootObjectKey);
    archiver->finishEncoding();
    if (archiver->error()) {
        obSetError(outError, archiver->error());
        return std::nullopt;
    }
    return archiver->_data;
}

OBData OBKeyedArchiver::archivedDataWithRootObject(const OBValue& root) {
    Ref<OBError> error;
    std::optional<OBData> data = archivedDataWithRootObject_requiringSecureCoding_error(root, false, &error);
    if (!data) throw OBException(OBInvalidArgumentException, error->localizedDescription());
    return *data;
}

bool OBKeyedArchiver::archiveRootObject_toFile(const OBValue& root, std::string_view path) {
    std::optional<OBData> data = archivedDataWithRootObject_requiringSecureCoding_error(root, false, nullptr);
    return data && data->writeToFile_options_error(path, OBDataWritingAtomic, nullptr);
}

void OBKeyedArchiver::failEncoding(std::string message) {
    if (!_error) _error = obCoderError(OBCoderInvalidValueError, message);
}

void OBKeyedArchiver::checkOpen() const {
    if (_finished) OBException::raise(OBInvalidArgumentException, "-[OBKeyedArchiver encode…]: the archive is finished");
}

void OBKeyedArchiver::store(std::string_view key, OBValue value) {
    checkOpen();
    _frames.back().set(obArchiveStoredKey(key), std::move(value));
}

void OBKeyedArchiver::encodeObject_forKey(const OBValue& object, std::string_view key) {
    // Checked before reference runs, since store would notice a finished archive only after
    // entries had been added to the table.
    checkOpen();
    // Nested objects push and pop their own frames inside reference, so by the time store runs the
    // last frame is the caller's again.
    store(key, uid(reference(object)));
}
void OBKeyedArchiver::encodeBool_forKey(bool value, std::string_view key) { store(key, OBValue(value)); }
void OBKeyedArchiver::encodeInt32_forKey(int32_t value, std::string_view key) { store(key, OBValue(int64_t(value))); }
void OBKeyedArchiver::encodeInt64_forKey(int64_t value, std::string_view key) { store(key, OBValue(value)); }
void OBKeyedArchiver::encodeFloat_forKey(float value, std::string_view key) { store(key, OBValue(value)); }
void OBKeyedArchiver::encodeDouble_forKey(double value, std::string_view key) { store(key, OBValue(value)); }
void OBKeyedArchiver::encodeBytes_length_forKey(const void* bytes, size_t length, std::string_view key) {
    store(key, OBValue(OBData(bytes, length)));
}

uint64_t OBKeyedArchiver::reserve() {
    _objects.emplace_back();
    return _objects.size() - 1;
}

uint64_t OBKeyedArchiver::reference(const OBValue& value) {
    // Depths 0 to 999 pass; the next level records an error and becomes null, which bounds the
    // recursion.
    if (_depth >= OBKeyedArchiveMaximumDepth) {
        failEncoding("the archive nests objects too deeply");
        return 0;
    }
    struct Nest {
        int& depth;
        explicit Nest(int& d) : depth(++d) {}
        ~Nest() { --depth; }
    } nest(_depth);
    switch (value.kind()) {
        case OBValue::Kind::Null: return 0;
        // Arrays and dictionaries are written anew each time they are met; objects, leaves and
        // classes are shared. With ["x", "x"] as the first value, the array takes 1, "x" takes 2
        // and both elements refer to it, and the class entry takes 3.
        case OBValue::Kind::Array: {
            uint64_t id = reserve();
            OBArray elements;
            elements.reserve(value.array().size());
            for (const OBValue& e : value.array()) elements.push_back(uid(reference(e)));
            OBDictionary entry;
            entry.set(std::string(K::cls), uid(referenceClass("OBArray", {"OBArray"})));
            entry.set(std::string(K::elements), OBValue(std::move(elements)));
            // Found by index again, since encoding the elements has grown the table and may have
            // moved its entries.
            _objects[id] = OBValue(std::move(entry));
            return id;
        }
        case OBValue::Kind::Dictionary: {
            uint64_t id = reserve();
            OBArray keys, elements;
            for (const auto& [k, e] : value.dictionary()) {
                // Keys become strings in the table, not keys of a frame, so a leading "$" needs no
                // escape. The two lists run in step: the key at position i belongs to the element
                // at position i.
                keys.push_back(uid(referenceLeaf(OBValue(k))));
                elements.push_back(uid(reference(e)));
            }
            OBDictionary entry;
            entry.set(std::string(K::cls), uid(referenceClass("OBDictionary", {"OBDictionary"})));
            entry.set(std::string(K::keys), OBValue(std::move(keys)));
            entry.set(std::string(K::elements), OBValue(std::move(elements)));
            _objects[id] = OBValue(std::move(entry));
            return id;
        }
        case OBValue::Kind::Struct: {
            OBDictionary entry;
            entry.set(std::string(K::cls), uid(referenceClass("OBValue", {"OBValue"})));
            entry.set(std::string(K::encoding), OBValue(value.typeEncoding()));
            entry.set(std::string(K::bytes), OBValue(OBData(value.structBytes(), value.structSize())));
            _objects.push_back(OBValue(std::move(entry)));
            return _objects.size() - 1;
        }
        case OBValue::Kind::Object: return referenceObject(value.object());
        default: return referenceLeaf(value);
    }
}

uint64_t OBKeyedArchiver::referenceLeaf(const OBValue& value) {
    // The index is the current size, the very place the push below fills; an equal leaf already
    // present keeps its old index.
    auto [it, added] = _leafIds.emplace(leafKey(value), _objects.size());
    if (added) _objects.push_back(value);
    return it->second;
}

uint64_t OBKeyedArchiver::referenceClass(const std::string& name, const std::vector<std::string>& chain) {
    auto [it, added] = _classIds.emplace(name, _objects.size());
    if (!added) return it->second;
    OBArray names(chain.begin(), chain.end());
    OBDictionary entry;
    entry.set(std::string(K::className), OBValue(name));
    entry.set(std::string(K::classes), OBValue(std::move(names)));
    _objects.push_back(OBValue(std::move(entry)));
    return it->second;
}

uint64_t OBKeyedArchiver::referenceObject(const Ref<OBObject>& object) {
    if (auto it = _objectIds.find(object.get()); it != _objectIds.end()) return it->second;
    OBClass* cls = object->obClass();
    auto* coding = dynamic_cast<OBCoding*>(object.get());
    // Both refusals come before reserve, so a refused object leaves no half-made entry in the
    // table.
    if (!coding) {
        failEncoding("an object of class " + cls->name() + " does not adopt OBCoding");
        return 0;
    }
    if (_secure && !obClassSupportsSecureCoding(cls)) {
        failEncoding("class " + cls->name() + " does not adopt OBSecureCoding, which this archive requires");
        return 0;
    }
    uint64_t id = reserve();
    // Recorded before the contents are encoded, which ends cycles: if a takes 1 and its peer c
    // points back to a, the inner lookup answers 1 instead of recursing.
    _objectIds.emplace(object.get(), id);
    // An object made on the fly in encodeWithCoder could otherwise be freed and its address
    // reused, and the newcomer would be given the old index.
    _kept.push_back(object);
    std::vector<std::string> chain = classChain(cls);
    OBDictionary frame;
    frame.set(std::string(K::cls), uid(referenceClass(cls->name(), chain)));
    _frames.push_back(std::move(frame));
    coding->encodeWithCoder(this);
    _objects[id] = OBValue(std::move(_frames.back()));
    _frames.pop_back();
    return id;
}

void OBKeyedArchiver::finishEncoding() {
    if (_finished) return;
    _finished = true;
    OBDictionary archive;
    archive.set(std::string(K::archiver), OBValue(OBKeyedArchiveArchiverName));
    archive.set(std::string(K::version), OBValue(OBKeyedArchiveVersion));
    archive.set(std::string(K::top), OBValue(std::move(_frames.front())));
    archive.set(std::string(K::objects), OBValue(std::move(_objects)));
    Ref<OBError> error;
    std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(std::move(archive)), OBPropertyListBinaryFormat_v1_0, 0, &error);
    // A value the property list can't hold fails only here; an error recorded earlier, while
    // encoding, is kept over this one.
    if (data) _data = std::move(*data);
    else if (!_error) _error = obCoderError(OBCoderInvalidValueError, error->localizedDescription());
    _objectIds.clear();
    _kept.clear();
}

const OBData& OBKeyedArchiver::encodedData() {
    finishEncoding();
    // After a failure the table may still have serialized, with nulls for what was refused; that
    // partial archive is withheld.
    if (_error) _data = OBData();
    return _data;
}

void OBKeyedArchiver::obRegister(OBRegistry& r) {
    r.def<OBKeyedArchiver, OBCoder>("OBKeyedArchiver")
        .exposed("finishEncoding", &OBKeyedArchiver::finishEncoding)
        .factory([] { return Ref<OBObject>(OBKeyedArchiver::make()); });
}
