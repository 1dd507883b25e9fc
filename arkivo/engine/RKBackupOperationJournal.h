#pragma once
// What a backup will do to the host's drive, decided before any of it is done:
// one record per operation streamed to a temporary file, counted by type and
// grouped into batches, each batch one planned call of the drive script. Read
// back once per pass from the mapped file, so a run's memory does not grow
// with its files. Faults raise RKException (100 for the file, 11 for its content).

#include "arkivo/engine/RKBackupOperation.h"
#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;
class RKDecoder;
class RKDomainManager;
class RKDriveOperation;
class RKEncoder;

// Reads the operations of a journal file in the order they were added.
class RKBackupOperationJournalEnumerator : public OBObject {
public:
    static Ref<RKBackupOperationJournalEnumerator> make(const std::string& path, RKDomainManager* domainManager);
    // None at the end of the file.
    Ref<RKBackupOperation> nextObject();

    static void obRegister(OBRegistry&);

private:
    RKBackupOperationJournalEnumerator(Ref<RKDecoder> decoder, RKDomainManager* domainManager);
    Ref<RKDecoder> _decoder;
    Ref<RKDomainManager> _domainManager;
};

class RKBackupOperationJournal : public OBObject {
public:
    static Ref<RKBackupOperationJournal> backupOperationJournalWithBatchSize(uint64_t batchSize);
    // The planned drive call of a batch of one type; none (reported) for another type.
    static Ref<RKDriveOperation> driveOperationWithBackupOperationType_count_size(int32_t type, uint64_t count,
                                                                                  uint64_t size);
    ~RKBackupOperationJournal() override;

    // The journal file's size in bytes, 0 when it cannot be told.
    uint64_t size() const;
    Ref<RKBackupOperationJournalEnumerator> operationEnumeratorWithDomainManager(RKDomainManager* domainManager) const;
    uint64_t countForType(int32_t type) const;
    uint64_t sizeForType(int32_t type) const;
    std::vector<Ref<RKDriveOperation>> driveOperationsForType(int32_t type) const;

    void addOperation(RKBackupOperation* operation);
    // Completes the file and closes the last batch of each type; once.
    void commit();
    // Removes the file.
    void close();

    const std::string& path() const noexcept { return _path; }
    uint64_t batchSize() const noexcept { return _batchSize; }

    static void obRegister(OBRegistry&);

private:
    using Totals = std::array<uint64_t, RKBackupOperation::kTypeCount>;
    RKBackupOperationJournal(std::string path, Ref<RKEncoder> encoder, uint64_t batchSize);
    void closeBatch(int32_t type);

    std::string _path;
    Ref<RKEncoder> _encoder;
    Totals _countByType{};
    Totals _sizeByType{};
    std::array<std::vector<Ref<RKDriveOperation>>, RKBackupOperation::kTypeCount> _driveOperationsByType;
    Totals _batchCountByType{};
    Totals _batchSizeByType{};
    uint64_t _batchSize;
};
