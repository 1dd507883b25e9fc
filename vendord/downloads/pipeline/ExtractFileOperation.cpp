/*
 * Runs an extraction in three stages: count the archive to learn the progress maximum, let the
 * copier unpack it, then adjust the permissions of what came out. While the copier works, its
 * callbacks report the size reached in the current file, and these running sizes are turned into
 * increments for one overall byte count. The setters, the progress getter and the callbacks share
 * their fields through _fieldLock, which is released before the progress block is called. Source,
 * destination and type have to be set before the operation starts, since run() reads them as it
 * goes.
 */
#include "vendord/downloads/pipeline/ExtractFileOperation.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/system/PSArchiveCopier.h"

#include <cerrno>
#include <cfloat>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

OB_REGISTERS(ExtractFileOperation);

namespace {

constexpr std::string_view kClassName = "ExtractFileOperation";
// The copier's answers: a conflicting item is replaced, a file error fails the copy.
constexpr int kConflictAnswer = PSArchiveCopierReplaceItem;
constexpr int kFileErrorAnswer = PSArchiveCopierFailCopy;

}  // namespace

Ref<ExtractFileOperation> ExtractFileOperation::make() { return adopt(new ExtractFileOperation()); }

// The progress object exists from construction on, because progress() and the update path use it
// without a null check.
ExtractFileOperation::ExtractFileOperation() : _progress(VSOperationProgress::make()) {}

// This and the accessors below copy values in or out under the lock, so a caller never holds a
// reference into a field that another thread may be changing.
std::string ExtractFileOperation::destinationFilePath() const {
    std::lock_guard guard(_fieldLock);
    return _destinationFilePath;
}
void ExtractFileOperation::setDestinationFilePath(std::string path) {
    std::lock_guard guard(_fieldLock);
    _destinationFilePath = std::move(path);
}
OBDictionary ExtractFileOperation::fileAttributes() const {
    std::lock_guard guard(_fieldLock);
    return _fileAttributes;
}
void ExtractFileOperation::setFileAttributes(OBDictionary attributes) {
    std::lock_guard guard(_fieldLock);
    _fileAttributes = std::move(attributes);
}
std::string ExtractFileOperation::sourceFilePath() const {
    std::lock_guard guard(_fieldLock);
    return _sourceFilePath;
}
void ExtractFileOperation::setSourceFilePath(std::string path) {
    std::lock_guard guard(_fieldLock);
    _sourceFilePath = std::move(path);
}
int64_t ExtractFileOperation::sourceFileType() const {
    std::lock_guard guard(_fieldLock);
    return _sourceFileType;
}
void ExtractFileOperation::setSourceFileType(int64_t type) {
    std::lock_guard guard(_fieldLock);
    _sourceFileType = type;
}
void ExtractFileOperation::setProgressBlock(ProgressBlock block) {
    std::lock_guard guard(_fieldLock);
    _progressBlock = std::move(block);
}
// Hands out a copy, so the caller sees a fixed moment and cannot alter the live counter.
Ref<VSOperationProgress> ExtractFileOperation::progress() const {
    std::lock_guard guard(_fieldLock);
    return _progress->copy();
}

// Counting and copying both take their options from here, so the two treat the source in the same
// way. A type that is neither zip nor cpio leaves the options empty.
OBDictionary ExtractFileOperation::copierOptions() const {
    OBDictionary options;
    int64_t type = sourceFileType();
    if (type == ExtractFileOperationSourceTypeZip) options.set(std::string(PSArchiveCopierExtractPKZip), true);
    else if (type == ExtractFileOperationSourceTypeCPIO) options.set(std::string(PSArchiveCopierExtractCPIO), true);
    return options;
}

void ExtractFileOperation::_initializeProgress() {
    int64_t total = 0;
    // A failed count is not fatal: the progress stays as it was made, no first report goes out,
    // and run() still tries the copy.
    if (!PSArchiveCopier::countArchiveAtPath_options_total(sourceFilePath(), copierOptions(), &total)) return;
    {
        std::lock_guard guard(_fieldLock);
        _progress->setMaxValue(total);
        _progress->setCurrentValue(0);
        _lastSnapshotTime = -DBL_MAX;  // the first update goes out at once
    }
    // Reports the zero at once. The call has to come after the block above, since it takes the
    // same non-recursive lock.
    _updateProgressWithByteCount(0);
}

// Adds count to the running total, capped at the maximum, and passes a copy to the block unless
// the last report is too recent.
void ExtractFileOperation::_updateProgressWithByteCount(int64_t count) {
    ProgressBlock block;
    Ref<VSOperationProgress> snapshot;
    {
        std::lock_guard guard(_fieldLock);
        int64_t value = std::min(_progress->currentValue() + count, _progress->maxValue());
        // The value is stored before the time check, so progress() is up to date even when the
        // block is not called. With reports at 0.0 s, updates at 0.2 s and 0.5 s only raise the
        // value; one at 0.6 s is the next to be passed on.
        if (value != _progress->currentValue()) _progress->setCurrentValue(value);
        double now = OBClock::shared().now();
        if (now - _lastSnapshotTime <= kVSOperationDefaultSnapshotInterval) return;
        _lastSnapshotTime = now;
        // Block and copy are taken under the lock and used after it, so the block may call
        // progress() or replace itself without a deadlock.
        block = _progressBlock;
        snapshot = _progress->copy();
    }
    if (block) block(snapshot.get());
}

void ExtractFileOperation::_copierStartedFileWithPath_size(const char* path, int64_t) {
    std::lock_guard guard(_fieldLock);
    // Makes this the one file whose updates count, starting from zero bytes. A null path becomes
    // an empty string, as std::string cannot be built from a null pointer.
    _activeFilePath = std::string(path ? path : "");
    _activeFileBytesCopied = 0;
}

// size is the total reached in this file, not the amount since the last report, so the difference
// is what gets added. Sizes of 100000, 250000 and 300000 add 100000, 150000 and 50000. Reports for
// a path other than the active one are dropped.
void ExtractFileOperation::_copierUpdatedFileWithPath_size(const char* path, int64_t size) {
    int64_t added = 0;
    {
        std::lock_guard guard(_fieldLock);
        if (!path || !_activeFilePath || *_activeFilePath != path) return;
        added = size - _activeFileBytesCopied;
        _activeFileBytesCopied = size;
    }
    _updateProgressWithByteCount(added);
}

void ExtractFileOperation::_copierFinishedFileWithPath_size(const char* path, int64_t size) {
    // Adds whatever the last update had not yet covered. It must run before the path is cleared,
    // or the report would be dropped, and before the lock is taken, since it locks for itself.
    _copierUpdatedFileWithPath_size(path, size);
    std::lock_guard guard(_fieldLock);
    if (path && _activeFilePath && *_activeFilePath == path) _activeFilePath.reset();
}

// Walks the extracted tree and stops at the first item that fails, so the items before it keep
// their new attributes.
bool ExtractFileOperation::_applyFileAttributesToDirectory_error(const std::string& directory, Ref<OBError>* error) {
    VSDebugLog(2, "%@: Fixing file permissions for %@", kClassName, directory);
    Ref<OBError> walkError;
    std::vector<OBDirectoryEntry> items = OBFileManager::defaultManager()->enumerateDirectoryAtPath(directory, &walkError);
    if (walkError) {
        VSDebugLog(1, "%@: Could not get sub-paths of %@: %@", kClassName, directory, walkError);
        if (error) *error = walkError;
        return false;
    }
    OBDictionary attributes = fileAttributes();
    for (const OBDirectoryEntry& item : items) {
        struct stat st{};
        // lstat describes a link itself rather than its target, which is what lets the check below
        // recognise links.
        if (::lstat(item.path.c_str(), &st) != 0) {
            VSDebugLog(1, "%@: Could not stat %@: %s", kClassName, item.path, std::strerror(errno));
            if (error) *error = OBError::posix(errno, item.path);
            return false;
        }
        // The copier makes no links; one found here is not followed to whatever it names.
        if (S_ISLNK(st.st_mode)) continue;
        OBDictionary itemAttributes = attributes;
        // The mask drops the file type bits and the OR adds read and write for owner and group,
        // leaving the rest alone: 0600 becomes 0660 and 0755 becomes 0775. Being set after the
        // copy, this mode replaces a permission value in the given attributes.
        itemAttributes.set(std::string(OBFilePosixPermissions), int64_t((st.st_mode & 07777) | 0660));
        Ref<OBError> setError;
        if (!OBFileManager::defaultManager()->setAttributes(itemAttributes, item.path, &setError)) {
            VSDebugLog(1, "%@: Could not set file attributes for file: %@, error: %@", kClassName, item.path, setError);
            if (error) *error = setError;
            return false;
        }
    }
    return true;
}

void ExtractFileOperation::run() {
    _initializeProgress();
    Ref<PSArchiveCopier> copier = PSArchiveCopier::make();
    // Without a copier the operation fails with no error object.
    if (!copier) {
        setError(nullptr);
        setSuccess(false);
        return;
    }
    PSArchiveCopier::Callbacks callbacks;
    // The callbacks hold a plain this. They are installed on a copier that is local to run() and
    // report during the copy, while the operation is still running.
    callbacks.fileStarted = [this](const char* path, int64_t size) { _copierStartedFileWithPath_size(path, size); };
    callbacks.fileUpdated = [this](const char* path, int64_t size) { _copierUpdatedFileWithPath_size(path, size); };
    // A file that ended with a nonzero status is not topped up to its full size; the bytes already
    // reported for it stay counted.
    callbacks.fileFinished = [this](const char* path, int64_t size, int status) {
        if (status == 0) _copierFinishedFileWithPath_size(path, size);
    };
    // The fatal callbacks just log; whether the extraction failed is decided by the copier's
    // return value.
    callbacks.fatalError = [](const char* text) { VSDebugLog(1, "%@: Fatal error: %s", kClassName, text); };
    callbacks.fatalFileError = [](const char* text, int code) { VSDebugLog(1, "%@: Fatal file error: %d: %s", kClassName, code, text); };
    callbacks.fileConflictError = [](const char* text) {
        VSDebugLog(1, "%@: File conflict error: %s", kClassName, text);
        return kConflictAnswer;
    };
    callbacks.fileError = [](const char* text, int code) {
        VSDebugLog(1, "%@: File error: %d: %s", kClassName, code, text);
        return kFileErrorAnswer;
    };
    copier->setCallbacks(std::move(callbacks));
    std::string source = sourceFilePath(), destination = destinationFilePath();
    VSDebugLog(2, "%@: Extracting %s to %s", kClassName, source.c_str(), destination.c_str());
    int result = copier->copyFromPath_toPath_options(source, destination, copierOptions());
    Ref<OBError> error;
    if (result != 0) {
        VSDebugLog(1, "%@: Extraction failed with result: %d", kClassName, result);
        error = VIError(VIErrorWriteFailed, "The archive could not be extracted.");
    } else {
        // The result is not used: a permission problem is logged by the method, but the extraction
        // still counts as a success.
        _applyFileAttributesToDirectory_error(destination, nullptr);
    }
    setError(error);
    setSuccess(result == 0);
}

void ExtractFileOperation::obRegister(OBRegistry& r) {
    r.def<ExtractFileOperation, VIOperation>("ExtractFileOperation")
        .factory([] { return Ref<OBObject>(ExtractFileOperation::make()); })
        .exposed("destinationFilePath", &ExtractFileOperation::destinationFilePath)
        .exposed("setDestinationFilePath:", &ExtractFileOperation::setDestinationFilePath)
        .exposed("fileAttributes", &ExtractFileOperation::fileAttributes)
        .exposed("setFileAttributes:", &ExtractFileOperation::setFileAttributes)
        .exposed("sourceFilePath", &ExtractFileOperation::sourceFilePath)
        .exposed("setSourceFilePath:", &ExtractFileOperation::setSourceFilePath)
        .exposed("sourceFileType", &ExtractFileOperation::sourceFileType)
        .exposed("setSourceFileType:", &ExtractFileOperation::setSourceFileType);
}
