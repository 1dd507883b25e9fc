/*
 * Builds the wire form by appending to one growing byte vector. Each public write puts down a key
 * and then its value, so the calls' order is the order of the fields in the output. Nothing is
 * left out for being zero or empty; a record that wants to omit a field must not call the writer
 * for it.
 */
#include "OBProtoWriter.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

OB_REGISTERS(OBProtoWriter);

using google::protobuf::io::CodedOutputStream;
using google::protobuf::internal::WireFormatLite;

// Most records are small: one allocation usually holds the whole of one.
Ref<OBProtoWriter> OBProtoWriter::make() {
    Ref<OBProtoWriter> writer = adopt(new OBProtoWriter());
    writer->_bytes.reserve(128);
    return writer;
}

void OBProtoWriter::writeVarint(uint64_t value) {
    // Each varint byte carries seven bits, so 64 bits need at most ten bytes.
    uint8_t buffer[10];
    uint8_t* end = CodedOutputStream::WriteVarint64ToArray(value, buffer);
    _bytes.insert(_bytes.end(), buffer, end);
}

void OBProtoWriter::writeKey(uint32_t field, uint32_t wireType) {
    // The low three bits hold the wire type: field 9 as a varint gives 9 * 8 + 0 = 72, the byte 48
    // hex. From field 16 on the key takes two bytes.
    writeVarint(uint64_t(field) << 3 | wireType);
}

void OBProtoWriter::writeDouble(double value, uint32_t field) {
    writeKey(field, OBProtoWireTypeFixed64);
    uint8_t buffer[8];
    CodedOutputStream::WriteLittleEndian64ToArray(WireFormatLite::EncodeDouble(value), buffer);
    _bytes.insert(_bytes.end(), buffer, buffer + 8);
}

void OBProtoWriter::writeInt32(int32_t value, uint32_t field) {
    writeKey(field, OBProtoWireTypeVarint);
    // Widening through int64_t keeps the sign, so -1 becomes 2^64 - 1; going through uint32_t
    // would give 4294967295 instead.
    writeVarint(uint64_t(int64_t(value)));
}

void OBProtoWriter::writeUint32(uint32_t value, uint32_t field) {
    writeKey(field, OBProtoWireTypeVarint);
    writeVarint(value);
}

void OBProtoWriter::writeInt64(int64_t value, uint32_t field) {
    writeKey(field, OBProtoWireTypeVarint);
    writeVarint(uint64_t(value));
}

void OBProtoWriter::writeUint64(uint64_t value, uint32_t field) {
    writeKey(field, OBProtoWireTypeVarint);
    writeVarint(value);
}

void OBProtoWriter::writeBytes(const void* bytes, size_t length, uint32_t field) {
    writeKey(field, OBProtoWireTypeLengthDelimited);
    writeVarint(length);
    auto* p = static_cast<const uint8_t*>(bytes);
    _bytes.insert(_bytes.end(), p, p + length);
}

void OBProtoWriter::writeString(std::string_view value, uint32_t field) { writeBytes(value.data(), value.size(), field); }

void OBProtoWriter::writeData(const OBData& value, uint32_t field) { writeBytes(value.bytes(), value.length(), field); }

void OBProtoWriter::writeSubmessage(OBProtoRecord* record, uint32_t field) {
    // The length stands before the content, so the record is written to its own buffer first to
    // learn its size. A null record still yields the key and a length of 0.
    Ref<OBProtoWriter> inner = make();
    if (record) record->writeTo(inner.get());
    writeBytes(inner->_bytes.data(), inner->_bytes.size(), field);
}

void OBProtoWriter::obRegister(OBRegistry& r) {
    r.def<OBProtoWriter, OBObject>("OBProtoWriter");
}
