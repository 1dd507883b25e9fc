/*
 * Reads keys in a loop, offers each field number to the callback and skips the value when the
 * callback declines it.
 */
#include "platform/protobuf/OBProtoReadFields.h"

#include "platform/protobuf/OBProtoReader.h"

bool OBProtoReadFields(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField) {
    while (reader->hasMoreData() && !reader->hasError()) {
        uint64_t key = reader->readKey();
        if (reader->hasError() || OBProtoReader::wireTypeOfKey(key) == OBProtoWireTypeEndGroup) break;
        // Continuing returns to the loop's test, which notices an error the callback's read has
        // set.
        if (readField(key >> 3)) continue;
        if (!reader->skipValueForKey(key)) return false;
    }
    return !reader->hasError();
}
