#pragma once
// The base of every protocol-buffer record: made from bytes through the record's
// own `readFrom:` (null when the read fails), and serialised through its own
// `writeTo:` (`data`). A subclass answers both; the base reads and writes no field.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

class OBRegistry;
class OBProtoReader;
class OBProtoWriter;

class OBProtoRecord : public OBObject {
public:
    static Ref<OBProtoRecord> make();

    // A record of the class T read from the bytes, or null when they do not read.
    template <class T>
    static Ref<T> makeWithData(const OBData& data) {
        Ref<T> record = T::make();
        return record && record->readFromData(data) ? record : Ref<T>();
    }
    bool readFromData(const OBData& data);
    OBData data();

    // Dispatched: each record class answers them with its own fields.
    bool readFrom(OBProtoReader* reader);  // "readFrom:"
    void writeTo(OBProtoWriter* writer);   // "writeTo:"

    static void obRegister(OBRegistry&);

protected:
    OBProtoRecord() = default;

private:
    bool impl_readFrom(OBProtoReader* reader);
    void impl_writeTo(OBProtoWriter*) {}
};
