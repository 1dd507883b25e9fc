/*
 * Reads, writes, copies, merges, compares and prints a list of item preferences. Reading decodes
 * an element in full before appending it, so a broken one does not enter the list but does fail
 * the whole read. Writing, equality and hashing walk the list in its stored order. Copying and
 * merging duplicate the elements, so the result shares none of them with its source.
 */
#include "vendord/taste/DaemonPBZorbiPreferences.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReadFields.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(DaemonPBZorbiPreferences);

Ref<DaemonPBZorbiPreferences> DaemonPBZorbiPreferences::make() { return adopt(new DaemonPBZorbiPreferences()); }

bool DaemonPBZorbiPreferences::impl_readFrom(OBProtoReader* reader) {
    bool elementFailed = false;
    bool read = OBProtoReadFields(reader, [&](uint64_t field) {
        // Returning false declines a field. Once an element has failed, later fields are declined
        // too, so nothing more is appended.
        if (field != 1 || elementFailed) return false;
        OBProtoReaderMark mark;
        Ref<DaemonPBZorbiItemPreference> item = DaemonPBZorbiItemPreference::make();
        // The mark confines the reader to the element's own length, and recall lifts that limit
        // afterwards. For the bytes 0a 09 08 01 the element claims 9 bytes with only 2 left, so
        // the read fails here.
        if (!reader->mark(&mark) || !item->readFrom(reader)) {
            elementFailed = true;
            reader->setError();
            return true;
        }
        reader->recall(mark);
        _preferences.push_back(std::move(item));
        return true;
    });
    return read && !elementFailed;
}

void DaemonPBZorbiPreferences::impl_writeTo(OBProtoWriter* writer) {
    for (const auto& item : _preferences) writer->writeSubmessage(item.get(), 1);
}

Ref<DaemonPBZorbiPreferences> DaemonPBZorbiPreferences::copy() const {
    Ref<DaemonPBZorbiPreferences> other = make();
    for (const auto& item : _preferences) other->_preferences.push_back(item->copy());
    return other;
}

void DaemonPBZorbiPreferences::mergeFrom(const DaemonPBZorbiPreferences* other) {
    for (const auto& item : other->_preferences) _preferences.push_back(item->copy());
}

OBDictionary DaemonPBZorbiPreferences::dictionaryRepresentation() const {
    OBDictionary d;
    // An empty list yields an empty dictionary, with no "preferences" key at all.
    if (_preferences.empty()) return d;
    OBArray items;
    for (const auto& item : _preferences) items.emplace_back(item->dictionaryRepresentation());
    d.set("preferences", OBValue(std::move(items)));
    return d;
}

bool DaemonPBZorbiPreferences::isEqual(const OBObject* object) const {
    // The class is compared before the cast, so null or an object of another class is simply
    // unequal.
    auto* other = object && object->obClass() == obClass() ? static_cast<const DaemonPBZorbiPreferences*>(object) : nullptr;
    if (!other || other->_preferences.size() != _preferences.size()) return false;
    for (size_t i = 0; i < _preferences.size(); ++i)
        if (!_preferences[i]->isEqual(other->_preferences[i].get())) return false;
    return true;
}

size_t DaemonPBZorbiPreferences::hash() const {
    size_t h = 0;
    // Order counts here as it does in isEqual: element hashes a then b give 31a + b, and an empty
    // list gives 0.
    for (const auto& item : _preferences) h = h * 31 + item->hash();
    return h;
}

std::string DaemonPBZorbiPreferences::description() const {
    return OBObject::description() + " " + OBValue(dictionaryRepresentation()).description();
}

void DaemonPBZorbiPreferences::obRegister(OBRegistry& r) {
    r.def<DaemonPBZorbiPreferences, OBProtoRecord>("DaemonPBZorbiPreferences")
        .factory([] { return Ref<OBObject>(make()); })
        .dispatched("readFrom:", &DaemonPBZorbiPreferences::impl_readFrom)
        .dispatched("writeTo:", &DaemonPBZorbiPreferences::impl_writeTo);
}
