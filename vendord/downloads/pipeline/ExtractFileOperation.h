#pragma once
// Unpacks a downloaded archive (zip or cpio) into a folder with the
// platform's archive copier, reporting progress by bytes against the
// archive's counted total, then gives every extracted item owner and group
// read and write permission and the given attributes.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class VSOperationProgress;

enum ExtractFileOperationSourceType : int64_t {
    ExtractFileOperationSourceTypeZip = 0,
    ExtractFileOperationSourceTypeCPIO = 1,
    // Any other value: the file is copied as it is.
};

// How often progress is passed on at most, in seconds of the dispatch clock.
inline constexpr double kVSOperationDefaultSnapshotInterval = 0.5;

class ExtractFileOperation : public VIOperation {
public:
    using ProgressBlock = std::function<void(VSOperationProgress*)>;

    static Ref<ExtractFileOperation> make();

    std::string destinationFilePath() const;
    void setDestinationFilePath(std::string path);
    OBDictionary fileAttributes() const;
    void setFileAttributes(OBDictionary attributes);
    std::string sourceFilePath() const;
    void setSourceFilePath(std::string path);
    int64_t sourceFileType() const;
    void setSourceFileType(int64_t type);
    // Where progress goes (on the operation's thread): a copy of it each time.
    void setProgressBlock(ProgressBlock block);
    Ref<VSOperationProgress> progress() const;

    // The copier's reports, public so its callbacks and tests reach them.
    void _copierStartedFileWithPath_size(const char* path, int64_t size);
    void _copierUpdatedFileWithPath_size(const char* path, int64_t size);
    void _copierFinishedFileWithPath_size(const char* path, int64_t size);
    bool _applyFileAttributesToDirectory_error(const std::string& directory, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

protected:
    ExtractFileOperation();
    void run() override;

private:
    void _initializeProgress();
    void _updateProgressWithByteCount(int64_t count);
    OBDictionary copierOptions() const;

    mutable std::mutex _fieldLock;
    std::string _destinationFilePath;
    OBDictionary _fileAttributes;
    std::string _sourceFilePath;
    std::optional<std::string> _activeFilePath;
    int64_t _activeFileBytesCopied = 0;
    double _lastSnapshotTime = 0;
    int64_t _sourceFileType = ExtractFileOperationSourceTypeZip;
    Ref<VSOperationProgress> _progress;
    ProgressBlock _progressBlock;
};
