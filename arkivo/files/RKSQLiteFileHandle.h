#pragma once
// A database that its owner keeps writing during a backup is sent as a
// consistent copy taken through SQLite, while the engine still sees the live
// file's status. The class operations recognise a database, take the copy
// (waiting a bounded time while the source is busy) and read its real
// modification time, which is its write-ahead log's when there is one.

#include "arkivo/files/RKFileHandleProxy.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

class RKSQLiteFileHandle : public RKFileHandleProxy {
public:
    static Ref<RKSQLiteFileHandle> SQLiteFileHandleWithOriginalFileHandle_copiedFileHandle(
        Ref<RKFileHandle> originalFileHandle, Ref<RKFileHandle> copiedFileHandle);

    const Ref<RKFileHandle>& originalFileHandle() const noexcept { return _originalFileHandle; }

    // The live database's status with the modification time its log or itself last had.
    bool statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) override;
    // Closes both handles and removes the copy; every step runs, the last error stands.
    bool closeWithError(Ref<OBError>* outError) override;

    static int _openFlagForProtectionClass(int protectionClass);
    // Device paths. A path too long to carry a journal suffix is never a database.
    static bool isSQLiteFileAtPath_result_error(const std::string& path, bool* result, Ref<OBError>* outError);
    // Reads the header and seeks the descriptor back to its start.
    static bool isSQLiteFileHandle_result_error(RKFileHandle* fileHandle, bool* result, Ref<OBError>* outError);
    static bool copySQLiteFileAtPath_toPath_error(const std::string& path, const std::string& toPath,
                                                  Ref<OBError>* outError);
    static bool copySQLiteFileAtPath_toPath_timeout_error(const std::string& path, const std::string& toPath,
                                                          double timeout, Ref<OBError>* outError);
    // The same copy, failing unless the source path still names the file whose status
    // the caller's open handle gave (device and inode): the name may have been swapped.
    static bool copySQLiteFileAtPath_toPath_timeout_matchingStatus_error(const std::string& path,
                                                                         const std::string& toPath, double timeout,
                                                                         const struct stat* status,
                                                                         Ref<OBError>* outError);
    // Whole seconds since 1970, or -1.
    static int64_t lastModifiedForSQLiteFileAtPath_error(const std::string& path, Ref<OBError>* outError);
    static bool setAttributes_ofSQLiteFileAtPath_error(const OBDictionary& attributes, const std::string& path,
                                                       Ref<OBError>* outError);
    static bool _removeSQLiteFileAtPath_error(const std::string& path, Ref<OBError>* outError);
    static bool _removeJournalsForSQLiteFileAtPath_error(const std::string& path, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    RKSQLiteFileHandle(Ref<RKFileHandle> originalFileHandle, Ref<RKFileHandle> copiedFileHandle);
    ~RKSQLiteFileHandle() override;

    Ref<RKFileHandle> _originalFileHandle;
};
