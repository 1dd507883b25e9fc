/*
 * Streams backup operations to a temporary file while keeping totals by type in memory, and reads
 * them back one at a time from a mapping of that file. The writer starts with a magic number and a
 * version, which the enumerator checks before it hands out a record. addOperation turns a full
 * batch into one planned drive call, and commit closes the file and plans the remainders. The
 * order is therefore: make the journal, add, commit, enumerate as often as needed, then close to
 * delete the file.
 */
#include "arkivo/engine/RKBackupOperationJournal.h"

#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(RKBackupOperationJournal);
OB_REGISTERS(RKBackupOperationJournalEnumerator);

namespace {
constexpr int32_t kMagic = 0x726b6a6e;  // "rkjn"
constexpr double kVersion = 2.0;

// Guards the arrays below, whose index is the type itself: 0 to 4 pass.
bool isType(int32_t type) { return type >= 0 && type < RKBackupOperation::kTypeCount; }
}  // namespace

RKBackupOperationJournalEnumerator::RKBackupOperationJournalEnumerator(Ref<RKDecoder> decoder,
                                                                       RKDomainManager* domainManager)
    : _decoder(std::move(decoder)), _domainManager(domainManager) {}

Ref<RKBackupOperationJournalEnumerator> RKBackupOperationJournalEnumerator::make(const std::string& path,
                                                                                 RKDomainManager* domainManager) {
    Ref<OBError> error;
    Ref<OBMappedFile> file = OBMappedFile::make(RKFileSystemRepresentation(path), &error);
    if (!file)
        RKException::raiseWithCode_format(RKErrorCodeIO, "Error memory mapping backup operation journal: %@",
                                          RKError::descriptionForError(error.get()));
    Ref<RKDecoder> decoder = RKDecoder::decoderWithMappedFile(file);
    // Each length test comes before its read, so a file too short for its header is reported as
    // malformed here. The limits count from the start of the file: 4 bytes of magic, then 4 + 2 =
    // 6 with the version.
    if (decoder->length() < 4 || decoder->decodeInt32() != kMagic)
        RKException::raiseWithCode_format(RKErrorCodeMalformed, "Incorrect backup operation journal magic number");
    if (decoder->length() < 6 || decoder->decodeVersion() != kVersion)
        RKException::raiseWithCode_format(RKErrorCodeMalformed, "Incorrect backup operation journal version");
    return adopt(new RKBackupOperationJournalEnumerator(std::move(decoder), domainManager));
}

Ref<RKBackupOperation> RKBackupOperationJournalEnumerator::nextObject() {
    // A file that ends right after its header gives null at once. A record cut in the middle is no
    // end: decoding it raises.
    if (_decoder->isDone()) return nullptr;
    return RKBackupOperation::operationWithDecoder_domainManager(_decoder.get(), _domainManager.get());
}

void RKBackupOperationJournalEnumerator::obRegister(OBRegistry& r) {
    r.def<RKBackupOperationJournalEnumerator, OBObject>("RKBackupOperationJournalEnumerator");
}

RKBackupOperationJournal::RKBackupOperationJournal(std::string path, Ref<RKEncoder> encoder, uint64_t batchSize)
    : _path(std::move(path)), _encoder(std::move(encoder)), _batchSize(batchSize) {}

// Defined here because the header only forward-declares the encoder and drive operation types held
// by the members. It does not delete the file; close() does.
RKBackupOperationJournal::~RKBackupOperationJournal() = default;

Ref<RKBackupOperationJournal> RKBackupOperationJournal::backupOperationJournalWithBatchSize(uint64_t batchSize) {
    std::string path = RKTemporaryPath();
    // An empty temporary path skips the encoder, so both failures end in the one IO error below.
    Ref<RKEncoder> encoder = path.empty() ? nullptr : RKEncoder::encoderToFile_error(path, nullptr);
    if (!encoder) RKException::raiseWithCode_format(RKErrorCodeIO, "Error opening backup operation journal");
    encoder->encodeInt32(kMagic);
    encoder->encodeVersion(kVersion);
    return adopt(new RKBackupOperationJournal(std::move(path), std::move(encoder), batchSize));
}

Ref<RKDriveOperation> RKBackupOperationJournal::driveOperationWithBackupOperationType_count_size(int32_t type,
                                                                                                 uint64_t count,
                                                                                                 uint64_t size) {
    switch (type) {
    // A resumed move is planned as the same drive call as a new one, yet the two are counted and
    // batched as separate types.
    case RKBackupOperation::TypeResumeMoving:
    case RKBackupOperation::TypeMove: return RKDriveOperation::operationToMoveItemsWithCount(int64_t(count));
    case RKBackupOperation::TypeResumeRemoving:
    case RKBackupOperation::TypeRemove: return RKDriveOperation::operationToRemoveItemsWithCount(int64_t(count));
    case RKBackupOperation::TypeUpload:
        return RKDriveOperation::operationToUploadFilesWithCount_size(int64_t(count), int64_t(size));
    default:
        OB_REPORT("+[RKBackupOperationJournal driveOperationWithBackupOperationType:count:size:]",
                  "Invalid backup operation type: %u", unsigned(type));
        return nullptr;
    }
}

uint64_t RKBackupOperationJournal::size() const {
    struct stat status;
    if (::stat(RKFileSystemRepresentation(_path).c_str(), &status) != 0) return 0;
    return uint64_t(status.st_size);
}

Ref<RKBackupOperationJournalEnumerator> RKBackupOperationJournal::operationEnumeratorWithDomainManager(
    RKDomainManager* domainManager) const {
    return RKBackupOperationJournalEnumerator::make(_path, domainManager);
}

uint64_t RKBackupOperationJournal::countForType(int32_t type) const { return isType(type) ? _countByType[type] : 0; }
uint64_t RKBackupOperationJournal::sizeForType(int32_t type) const { return isType(type) ? _sizeByType[type] : 0; }
std::vector<Ref<RKDriveOperation>> RKBackupOperationJournal::driveOperationsForType(int32_t type) const {
    return isType(type) ? _driveOperationsByType[type] : std::vector<Ref<RKDriveOperation>>();
}

// Leaves the running batch totals as they are. addOperation zeroes them afterwards and commit does
// not, so a second commit would plan the remainders again.
void RKBackupOperationJournal::closeBatch(int32_t type) {
    if (Ref<RKDriveOperation> operation =
            driveOperationWithBackupOperationType_count_size(type, _batchCountByType[type], _batchSizeByType[type]))
        _driveOperationsByType[type].push_back(std::move(operation));
}

void RKBackupOperationJournal::addOperation(RKBackupOperation* operation) {
    int32_t type = operation->type();
    if (!isType(type)) {
        OB_REPORT("-[RKBackupOperationJournal addOperation:]", "Invalid backup operation type: %u", unsigned(type));
        return;
    }
    // Written before the totals change, so an encode that raises leaves them as they were.
    operation->encode(_encoder.get());
    ++_countByType[type];
    _sizeByType[type] += operation->size();
    ++_batchCountByType[type];
    _batchSizeByType[type] += operation->size();
    // With a batch size of 128, 300 uploads close batches at the 128th and the 256th and leave 44
    // for commit. With a batch size of 0 the count, at least 1 here, does not match, so commit
    // plans one batch per type used.
    if (_batchCountByType[type] == _batchSize) {
        closeBatch(type);
        _batchCountByType[type] = 0;
        _batchSizeByType[type] = 0;
    }
}

void RKBackupOperationJournal::commit() {
    _encoder->close();
    // A type whose count is an exact multiple of the batch size has nothing left over and gets no
    // empty drive call.
    for (int32_t type = 0; type < RKBackupOperation::kTypeCount; ++type)
        if (_batchCountByType[type] != 0) closeBatch(type);
}

// Only the file goes; path() and the totals stay readable.
void RKBackupOperationJournal::close() { ::unlink(RKFileSystemRepresentation(_path).c_str()); }

void RKBackupOperationJournal::obRegister(OBRegistry& r) {
    r.def<RKBackupOperationJournal, OBObject>("RKBackupOperationJournal")
        .property("size", &RKBackupOperationJournal::size)
        .property("batchSize", &RKBackupOperationJournal::batchSize);
}
