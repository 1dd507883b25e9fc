#include "RKSServiceFile.h"

#include "arkivo/cloud/RKSProtoSupport.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(RKSServiceFile);

namespace {

constexpr int64_t kMalformed = 11;
constexpr uint64_t kPageRecordField = 1;

// Reads one length-delimited sub-message's fields within its own length.
bool readWithin(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField) {
    OBProtoReaderMark mark;
    if (!reader->mark(&mark)) return false;
    bool read = rksReadFields(reader, readField);
    reader->recall(mark);
    if (!read) reader->setError();
    return read && !reader->hasError();
}

bool readExtendedAttribute(OBProtoReader* reader, RKSServiceFileExtendedAttribute* item) {
    return readWithin(reader, [&](uint64_t field) {
        switch (field) {
        case 1: item->name = reader->readString(); return true;
        case 2: item->value = reader->readData(); return true;
        default: return false;
        }
    });
}

bool readAttributes(OBProtoReader* reader, RKSServiceFileAttributes* a) {
    return readWithin(reader, [&](uint64_t field) {
        switch (field) {
        case 1: a->target = reader->readString(); return true;
        case 2: a->keybagID = reader->readVarint32(); return true;
        case 3: a->encryptionKey = reader->readData(); return true;
        case 4: a->encryptionKeyVersion = reader->readVarint64(); return true;
        case 5: a->decryptedSize = reader->readVarint64(); return true;
        case 6: a->mode = reader->readVarint32(); return true;
        case 7: a->inodeNumber = reader->readVarint64(); return true;
        case 8: a->userID = reader->readVarint32(); return true;
        case 9: a->groupID = reader->readVarint32(); return true;
        case 10: a->lastModified = int64_t(reader->readVarint64()); return true;
        case 11: a->lastStatusChange = int64_t(reader->readVarint64()); return true;
        case 12: a->birth = int64_t(reader->readVarint64()); return true;
        case 13: a->protectionClass = int32_t(reader->readVarint32()); return true;
        case 14: a->extendedAttributesCount = reader->readVarint32(); return true;
        case 15: {
            RKSServiceFileExtendedAttribute item;
            if (!readExtendedAttribute(reader, &item)) return true;  // the error stays on the reader
            a->extendedAttributes.push_back(std::move(item));
            return true;
        }
        default: return false;
        }
    });
}

OBData attributesData(const RKSServiceFileAttributes& a) {
    Ref<OBProtoWriter> w = OBProtoWriter::make();
    if (a.target) w->writeString(*a.target, 1);
    w->writeUint32(a.keybagID, 2);
    if (a.encryptionKey) w->writeData(*a.encryptionKey, 3);
    w->writeUint64(a.encryptionKeyVersion, 4);
    w->writeUint64(a.decryptedSize, 5);
    w->writeUint32(a.mode, 6);
    w->writeUint64(a.inodeNumber, 7);
    w->writeUint32(a.userID, 8);
    w->writeUint32(a.groupID, 9);
    w->writeInt64(a.lastModified, 10);
    w->writeInt64(a.lastStatusChange, 11);
    w->writeInt64(a.birth, 12);
    w->writeInt32(a.protectionClass, 13);
    w->writeUint32(a.extendedAttributesCount, 14);
    for (const RKSServiceFileExtendedAttribute& item : a.extendedAttributes) {
        Ref<OBProtoWriter> itemWriter = OBProtoWriter::make();
        itemWriter->writeString(item.name, 1);
        itemWriter->writeData(item.value, 2);
        w->writeData(itemWriter->takeData(), 15);
    }
    return w->takeData();
}

bool refuse(Ref<OBError>* error, const std::string& message) {
    if (error) *error = RKError::errorWithCode(kMalformed, message);
    return false;
}

}  // namespace

Ref<RKSServiceFile> RKSServiceFile::make() { return adopt(new RKSServiceFile()); }

Ref<RKSServiceFile> RKSServiceFile::fileWithData(const OBData& data) {
    Ref<RKSServiceFile> file = make();
    Ref<OBProtoReader> reader = OBProtoReader::makeWithData(data);
    return file->readFrom(reader.get()) ? file : nullptr;
}

OBData RKSServiceFile::data() const {
    Ref<OBProtoWriter> writer = OBProtoWriter::make();
    writeTo(writer.get());
    return writer->takeData();
}

std::optional<std::vector<Ref<RKSServiceFile>>> RKSServiceFile::filesWithPageData(const OBData& data, size_t maximumCount) {
    std::vector<OBData> records;
    Ref<OBProtoReader> reader = OBProtoReader::makeWithData(data);
    bool read = rksReadFields(reader.get(), [&](uint64_t field) {
        if (field != kPageRecordField) return false;
        if (records.size() == maximumCount) {
            reader->setError();
            return true;
        }
        records.push_back(reader->readData());
        return true;
    });
    if (!read) return std::nullopt;
    std::vector<Ref<RKSServiceFile>> files;
    files.reserve(records.size());
    for (const OBData& bytes : records) {
        Ref<RKSServiceFile> file = fileWithData(bytes);
        if (!file) return std::nullopt;
        files.push_back(file);
    }
    return files;
}

OBData RKSServiceFile::pageDataWithFiles(const std::vector<Ref<RKSServiceFile>>& files) {
    Ref<OBProtoWriter> writer = OBProtoWriter::make();
    for (const Ref<RKSServiceFile>& file : files) writer->writeData(file->data(), kPageRecordField);
    return writer->takeData();
}

const RKSServiceFileAttributes& RKSServiceFile::attributes() const {
    static const RKSServiceFileAttributes none;
    return _attributes ? *_attributes : none;
}

bool RKSServiceFile::readFrom(OBProtoReader* reader) {
    return rksReadFields(reader, [&](uint64_t field) {
        switch (field) {
        case 1: _fileID = reader->readData(); return true;
        case 2: _domain = reader->readString(); return true;
        case 3: _relativePath = reader->readString(); return true;
        case 4: _signature = reader->readData(); return true;
        case 5: _size = int64_t(reader->readVarint64()); return true;
        case 6: _added = int64_t(reader->readVarint64()); return true;
        case 7: {
            Ref<RKSFileReference> reference = RKSFileReference::make();
            if (rksReadSubrecord(reader, reference.get())) _duplicateFile = reference;
            return true;
        }
        case 8: {
            RKSServiceFileAttributes attributes;
            if (readAttributes(reader, &attributes)) _attributes = std::move(attributes);
            return true;
        }
        default: return false;
        }
    });
}

void RKSServiceFile::writeTo(OBProtoWriter* writer) const {
    writer->writeData(_fileID, 1);
    writer->writeString(_domain, 2);
    if (_relativePath) writer->writeString(*_relativePath, 3);
    if (_signature) writer->writeData(*_signature, 4);
    writer->writeInt64(_size, 5);
    writer->writeInt64(_added, 6);
    if (_duplicateFile) writer->writeSubmessage(_duplicateFile.get(), 7);
    if (_attributes) writer->writeData(attributesData(*_attributes), 8);
}

bool RKSServiceFile::verifyWithError(Ref<OBError>* error) const {
    if (_fileID.length() != 20) return refuse(error, obStringWithFormat("Invalid file ID length: %lu", (unsigned long)_fileID.length()));
    if (_domain.empty() || _domain.size() > RKSServiceFileMaximumNameLength) return refuse(error, "Invalid domain name");
    if (_relativePath && (_relativePath->size() > RKSServiceFileMaximumPathLength || !RKIsValidRelativePath(*_relativePath)))
        return refuse(error, obStringWithFormat("Invalid relative path: %@", _relativePath->substr(0, 256)));
    if (_signature && _signature->length() > RKSServiceFileMaximumDigestLength) return refuse(error, "Invalid signature length");
    if (_duplicateFile && _duplicateFile->fileID() && _duplicateFile->fileID()->length() != 20 &&
        _duplicateFile->fileID()->length() != 0)
        return refuse(error, "Invalid duplicate file ID length");
    // Snapshot 0 holds a rebuild's rows while it runs: no stored file lives there.
    if (_duplicateFile && _duplicateFile->fileID() && _duplicateFile->fileID()->length() > 0 && _duplicateFile->snapshotID() == 0)
        return refuse(error, "Invalid duplicate snapshot");
    if (!_attributes) return true;
    const RKSServiceFileAttributes& a = *_attributes;
    if (a.target && a.target->size() > RKSServiceFileMaximumPathLength) return refuse(error, "Invalid target length");
    if (a.encryptionKey && a.encryptionKey->length() > RKSServiceFileMaximumKeyLength) return refuse(error, "Invalid encryption key length");
    if (a.extendedAttributesCount != a.extendedAttributes.size())
        return refuse(error, obStringWithFormat("Extended attribute count mismatch (%lu != %lu)", (unsigned long)a.extendedAttributesCount,
                                                (unsigned long)a.extendedAttributes.size()));
    uint64_t total = 0;
    for (const RKSServiceFileExtendedAttribute& item : a.extendedAttributes) total += item.name.size() + item.value.length();
    if (total > _maximumAttributesSize)
        return refuse(error, obStringWithFormat("Extended attributes too large (%llu > %llu)", (unsigned long long)total,
                                                (unsigned long long)_maximumAttributesSize));
    return true;
}

Ref<RKFile> RKSServiceFile::RKFileWithDomainManager(RKDomainManager* domainManager) const {
    Ref<RKDomain> domain = domainManager->domainForName(_domain);
    if (!domain) return nullptr;
    Ref<RKFile> file = RKFile::fileWithDomain_relativePath(domain.get(), _relativePath.value_or(""));
    file->setDigest(_signature);
    file->setSize(_size);
    file->setDeleted(!_attributes);
    if (!_attributes) return file;
    const RKSServiceFileAttributes& a = *_attributes;
    file->setTarget(a.target);
    file->setKeybagID(a.keybagID);
    file->setEncryptionKey(a.encryptionKey);
    file->setEncryptionKeyVersion(a.encryptionKeyVersion);
    file->setDecryptedSize(a.decryptedSize);
    file->setMode(uint16_t(a.mode));
    file->setInodeNumber(a.inodeNumber);
    file->setUserID(a.userID);
    file->setGroupID(a.groupID);
    file->setLastModified(a.lastModified);
    file->setLastStatusChange(a.lastStatusChange);
    file->setBirth(a.birth);
    file->setProtectionClass(a.protectionClass);
    OBDictionary extended;
    if (a.extendedAttributesCount != 0)
        for (const RKSServiceFileExtendedAttribute& item : a.extendedAttributes) extended.set(item.name, OBValue(item.value));
    file->setExtendedAttributes(std::move(extended));
    return file;
}

std::string RKSServiceFile::description() const {
    return obStringWithFormat("<RKSServiceFile: %@:%@ (%@)>", _domain, _relativePath.value_or(""), _fileID.hexadecimalString());
}

void RKSServiceFile::obRegister(OBRegistry& r) {
    r.def<RKSServiceFile, OBObject>("RKSServiceFile");
}
