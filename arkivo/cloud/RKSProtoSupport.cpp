#include "RKSProtoSupport.h"

#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <string_view>

namespace {

constexpr uint64_t HashMultiplier = 2654435761u;

}  // namespace

bool rksReadFields(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField) {
    while (reader->hasMoreData() && !reader->hasError()) {
        uint64_t key = reader->readKey();
        if (reader->hasError() || OBProtoReader::wireTypeOfKey(key) == OBProtoWireTypeEndGroup) break;
        if (readField(key >> 3)) {
            if (reader->hasError()) return false;
            continue;
        }
        if (!reader->skipValueForKey(key)) return false;
    }
    return !reader->hasError();
}

bool rksReadSubrecord(OBProtoReader* reader, OBProtoRecord* record) {
    OBProtoReaderMark mark;
    if (!reader->mark(&mark)) return false;
    bool read = record->readFrom(reader);
    reader->recall(mark);
    if (!read) reader->setError();
    return read && !reader->hasError();
}

uint64_t rksHashScalar(uint64_t value, bool present) { return present ? value * HashMultiplier : 0; }

uint64_t rksHash(const std::optional<std::string>& value) { return value ? std::hash<std::string>{}(*value) : 0; }

uint64_t rksHash(const std::optional<OBData>& value) {
    return value ? std::hash<std::string_view>{}(value->view()) : 0;
}

uint64_t rksHash(const OBObject* record) { return record ? record->hash() : 0; }

bool rksEqualRecords(const OBObject* a, const OBObject* b) {
    if (!a || !b) return !a && !b;
    return a->isEqual(b);
}

std::string rksDescription(const OBObject* record, const OBDictionary& dictionary) {
    return record->OBObject::description() + " " + OBValue(dictionary).description();
}
