/*
 * Builds one record of a backup plan, writes it and reads it back, and gives it a printable form.
 * A record is made either from its parts or from a decoder, and the decoder takes the same five
 * fields in the order the encoder writes them: type, domain name, identifier, path, size. On
 * reading, the domain name is turned into a domain object through the manager, so the manager has
 * to know the names the writer used. The completion callback is not written, so a decoded
 * operation has none.
 */
#include "arkivo/engine/RKBackupOperation.h"

#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <array>
#include <string_view>

OB_REGISTERS(RKBackupOperation);

namespace {
// A name's position is its type's number, so the order has to follow the enum: index 2 gives
// "Upload" for TypeUpload. kTypeCount sizes this array and bounds the lookups.
constexpr std::array<std::string_view, RKBackupOperation::kTypeCount> kNames = {"ResumeMoving", "ResumeRemoving",
                                                                                 "Upload", "Move", "Remove"};
}

std::optional<std::string> RKBackupOperation::nameForType(int32_t type) {
    if (type < 0 || type >= kTypeCount) return std::nullopt;
    return std::string(kNames[size_t(type)]);
}

Ref<RKBackupOperation> RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
    int32_t type, RKDomain* domain, RKFileID* fileID, std::optional<std::string> path, uint64_t size) {
    Ref<RKBackupOperation> operation = adopt(new RKBackupOperation);
    operation->_type = type;
    operation->_domain = Ref<RKDomain>(domain);
    operation->_fileID = Ref<RKFileID>(fileID);
    operation->_path = std::move(path);
    operation->_size = size;
    return operation;
}

void RKBackupOperation::encode(RKEncoder* encoder) const {
    encoder->encodeInt8(int8_t(_type));
    encoder->encodeString(_domain ? std::optional<std::string>(_domain->name()) : std::nullopt);
    encoder->encodeData(_fileID ? std::optional<OBData>(_fileID->data()) : std::nullopt);
    encoder->encodeString(_path);
    encoder->encodeInt64(int64_t(_size));
}

Ref<RKBackupOperation> RKBackupOperation::operationWithDecoder_domainManager(RKDecoder* decoder,
                                                                            RKDomainManager* domainManager) {
    Ref<RKBackupOperation> operation = adopt(new RKBackupOperation);
    // Going through uint8_t lets one upper bound refuse negative bytes as well: -1 becomes 255 and
    // fails the same test as 5.
    uint8_t type = uint8_t(decoder->decodeInt8());
    if (type >= kTypeCount) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Invalid type: %d", int(type));
    operation->_type = type;
    // An absent name is valid and leaves the domain null; a name that is present must resolve, or
    // the record is refused.
    if (std::optional<std::string> name = decoder->decodeString()) {
        operation->_domain = domainManager->domainForName(*name);
        if (!operation->_domain) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Invalid domain name: %@", *name);
    }
    if (std::optional<OBData> data = decoder->decodeData()) {
        if (data->length() != RKFileID::kLength)
            RKException::raiseWithCode_format(RKErrorCodeMalformed, "Invalid file ID data: %@", data->hexadecimalString());
        operation->_fileID = RKFileID::fileIDWithData(*data);
    }
    operation->_path = decoder->decodeString();
    // The size travels as a signed number, and the two casts undo each other, so values above
    // INT64_MAX also come back unchanged.
    operation->_size = uint64_t(decoder->decodeInt64());
    return operation;
}

std::string RKBackupOperation::description() const {
    return obStringWithFormat("<%@: type=%@, domain=%@, fileID=%@, path=%@, size=%llu>", std::string("RKBackupOperation"),
                              typeName(), _domain ? _domain->name() : std::string("(null)"),
                              _fileID ? _fileID->string() : std::string("(null)"), _path.value_or("(null)"),
                              (unsigned long long)_size);
}

void RKBackupOperation::obRegister(OBRegistry& r) {
    r.def<RKBackupOperation, OBObject>("RKBackupOperation")
        .ivar("_type", &RKBackupOperation::_type)
        .ivar("_size", &RKBackupOperation::_size)
        .property("typeName", &RKBackupOperation::typeName);
}
