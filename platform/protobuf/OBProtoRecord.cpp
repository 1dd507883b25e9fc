/*
 * Turns a record into bytes and back through a reader or writer made for that one call.
 * readFromData() and data() go through readFrom() and writeTo(), which send a selector to the
 * object instead of calling the impl_ methods, so a subclass that registers its own versions takes
 * part without C++ virtuals.
 */
#include "OBProtoRecord.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(OBProtoRecord);

Ref<OBProtoRecord> OBProtoRecord::make() { return adopt(new OBProtoRecord()); }

bool OBProtoRecord::readFromData(const OBData& data) {
    Ref<OBProtoReader> reader = OBProtoReader::makeWithData(data);
    // Errors are checked on both sides of the read, since a record's own readFrom: may return true
    // even though the reader failed on the way.
    return !reader->hasError() && readFrom(reader.get()) && !reader->hasError();
}

OBData OBProtoRecord::data() {
    Ref<OBProtoWriter> writer = OBProtoWriter::make();
    writeTo(writer.get());
    return writer->takeData();
}

bool OBProtoRecord::readFrom(OBProtoReader* reader) {
    static const OBSel sel = obSel("readFrom:");
    return obSend<bool>(this, sel, reader);
}

void OBProtoRecord::writeTo(OBProtoWriter* writer) {
    static const OBSel sel = obSel("writeTo:");
    obSend<void>(this, sel, writer);
}

// A record without fields passes over every field it is given.
bool OBProtoRecord::impl_readFrom(OBProtoReader* reader) {
    while (reader->hasMoreData() && !reader->hasError()) {
        uint64_t key = reader->readKey();
        // An end-group key ends the loop without counting as a failure, so the fields before it
        // stand.
        if (reader->hasError() || OBProtoReader::wireTypeOfKey(key) == OBProtoWireTypeEndGroup) break;
        if (!reader->skipValueForKey(key)) return false;
    }
    return !reader->hasError();
}

void OBProtoRecord::obRegister(OBRegistry& r) {
    r.def<OBProtoRecord, OBObject>("OBProtoRecord")
        .dispatched("readFrom:", &OBProtoRecord::impl_readFrom)
        .dispatched("writeTo:", &OBProtoRecord::impl_writeTo)
        .exposed("data", &OBProtoRecord::data);
}
