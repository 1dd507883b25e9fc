#include "arkivo/files/RKDatabaseBuilder.h"

#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDatabaseIndex.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKTallyfold.h"

OB_REGISTERS(RKDatabaseBuilder);

RKDatabaseBuilder::RKDatabaseBuilder(Ref<RKEncoder> encoder)
    : _encoder(std::move(encoder)), _index(RKDatabaseIndex::databaseIndex()), _tallyfold(RKTallyfold::tallyfold()) {
    _encoder->encodeBytes_length(RKDatabaseMagic.data(), 4);
    _encoder->encodeVersion(RKDatabaseVersion);
    _offsetBase = _encoder->offset();
}

RKDatabaseBuilder::~RKDatabaseBuilder() = default;

Ref<RKDatabaseBuilder> RKDatabaseBuilder::databaseBuilderWithEncoder(Ref<RKEncoder> encoder) {
    return adopt(new RKDatabaseBuilder(std::move(encoder)));
}

void RKDatabaseBuilder::addFile_flags(RKFile* file, uint64_t flags) {
    int64_t offset = int64_t(_encoder->offset() - _offsetBase);
    _index->setOffset_flags_forFileID(offset, flags | RKDatabaseIndex::flagsForMode(file->mode()), file->fileID().get());
    _tallyfold->addCountAndSize(uint64_t(file->size()), file->tallyfoldGroup().value_or(std::string()));
    file->encode(_encoder.get());
    _encoder->flush();
}

void RKDatabaseBuilder::addPlaceholderForFile_flags(RKFile* file, uint64_t flags) {
    _index->setOffset_flags_forFileID(-1, flags | RKDatabaseIndex::flagsForMode(file->mode()), file->fileID().get());
}

void RKDatabaseBuilder::close() { _encoder->close(); }

void RKDatabaseBuilder::obRegister(OBRegistry& r) { r.def<RKDatabaseBuilder, OBObject>("RKDatabaseBuilder").factory({}); }
