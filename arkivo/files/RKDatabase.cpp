#include "arkivo/files/RKDatabase.h"

#include "arkivo/files/RKDatabaseIndex.h"
#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <cstring>

OB_REGISTERS(RKDatabase);
OB_REGISTERS(RKDatabaseFileEnumerator);

RKDatabase::RKDatabase(std::shared_ptr<const OBData> data, Ref<RKDomainManager> domainManager)
    : _data(std::move(data)), _domainManager(std::move(domainManager)), _decoder(RKDecoder::decoderWithData(_data)) {}

RKDatabase::~RKDatabase() = default;

Ref<RKDatabase> RKDatabase::databaseWithFile_domainManager_error(std::string_view path, RKDomainManager* domainManager,
                                                                 Ref<OBError>* outError) {
    auto data = OBData::dataWithContentsOfFile_options_error(RKFileSystemRepresentation(path), OBDataReadingMappedIfSafe,
                                                             outError);
    return data ? databaseWithData_domainManager_error(std::move(*data), domainManager, outError) : nullptr;
}

Ref<RKDatabase> RKDatabase::databaseWithData_domainManager_error(OBData data, RKDomainManager* domainManager,
                                                                 Ref<OBError>* outError) {
    Ref<RKDatabase> db = adopt(new RKDatabase(std::make_shared<const OBData>(std::move(data)),
                                              Ref<RKDomainManager>(domainManager)));
    try {
        uint8_t magic[4];
        db->_decoder->decodeBytes_length(magic, 4);
        if (std::memcmp(magic, RKDatabaseMagic.data(), 4) != 0)
            RKException::raiseWithCode_format(RKErrorCodeMalformed, "Incorrect database magic number");
        db->_version = db->_decoder->decodeVersion();
        if (db->_version < 5.0 || db->_version >= 6.0)
            RKException::raiseWithCode_format(RKErrorCodeUnsupportedVersion, "Unsupported database version: %0.1f",
                                              db->_version);
    } catch (const RKException& e) {
        obSetError(outError, e.error());
        return nullptr;
    }
    db->_offsetBase = db->_decoder->offset();
    return db;
}

Ref<RKDecoder> RKDatabase::freshDecoder() const {
    Ref<RKDecoder> d = RKDecoder::decoderWithData(_decoder->data());
    d->setOffset(_offsetBase);
    return d;
}

Ref<RKFile> RKDatabase::fileAtOffset(uint64_t offset) {
    _decoder->setOffset(offset + _offsetBase);
    return RKFile::fileWithDecoder_domainManager(_decoder.get(), _domainManager.get());
}

Ref<RKDatabaseFileEnumerator> RKDatabase::fileEnumerator() {
    return adopt(new RKDatabaseFileEnumerator(Ref<RKDatabase>(this), freshDecoder()));
}

Ref<OBError> RKDatabase::enumerateFiles(const RKFileEnumerationBlock& block) {
    Ref<RKDatabaseFileEnumerator> records = fileEnumerator();
    while (Ref<RKFile> file = records->nextObject())
        if (!block(file.get())) break;
    return nullptr;
}

Ref<RKDatabaseIndex> RKDatabase::indexFromDatabaseIgnoringTruncation(bool ignoreTruncation) {
    Ref<RKDatabaseIndex> index = RKDatabaseIndex::databaseIndex();
    Ref<RKDecoder> d = freshDecoder();
    try {
        while (d->offset() < d->length()) {
            uint64_t offset = d->offset() - _offsetBase;
            Ref<RKFile> file = RKFile::fileWithDecoder_domainManager(d.get(), _domainManager.get());
            Ref<RKFileID> id = file->fileID();
            // Stored bytes, not the caller, make a duplicate here: it is an error of the data.
            if (index->containsFileID(id.get()))
                RKException::raiseWithCode_format(RKErrorCodeMalformed, "Duplicate file ID: %@", id->string());
            index->setOffset_flags_forFileID(int64_t(offset), RKDatabaseIndex::flagsForMode(file->mode()), id.get());
            if (file->domain() != file->nonRedirectedDomain()) index->setDomainRedirects(true);
        }
    } catch (const RKException& e) {
        if (!(ignoreTruncation && e.error()->code() == RKErrorCodeTruncated)) throw;
    }
    return index;
}

void RKDatabase::close() { _decoder->close(); }

std::string RKDatabase::description() const { return obStringWithFormat("<RKDatabase: version=%0.1f>", _version); }

void RKDatabase::obRegister(OBRegistry& r) { r.def<RKDatabase, OBObject>("RKDatabase").factory({}).adopts("RKDatabaseLike"); }

Ref<RKFile> RKDatabaseFileEnumerator::nextObject() {
    if (_decoder->offset() >= _decoder->length()) return nullptr;
    return RKFile::fileWithDecoder_domainManager(_decoder.get(), _database->domainManager());
}

void RKDatabaseFileEnumerator::obRegister(OBRegistry& r) {
    r.def<RKDatabaseFileEnumerator, OBObject>("RKDatabaseFileEnumerator").factory({});
}
