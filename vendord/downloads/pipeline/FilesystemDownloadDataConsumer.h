#pragma once
// A download's bytes into one file, checked chunk by chunk against MD5 digests
// when the asset has them: a chunk whose digest differs (or one past the list)
// is cut off again and fails the transfer, so no unchecked byte stays. A file
// already there is resumed from its last whole chunk. The file is opened
// without following a link.

#include "platform/core/OBDigest.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

#include <mutex>
#include <string>
#include <vector>

inline constexpr std::string_view FilesystemDownloadDataConsumerErrorDomain = "FilesystemDownloadDataConsumerErrorDomain";
enum FilesystemDownloadDataConsumerError : int64_t {
    FilesystemDownloadDataConsumerErrorCannotWrite = 1,
    FilesystemDownloadDataConsumerErrorHashMismatch = 2,
};

class FilesystemDownloadDataConsumer : public DownloadDataConsumer {
public:
    // No hashes (or no bytes per hash): the bytes are written unchecked.
    static Ref<FilesystemDownloadDataConsumer> initWithPath_MD5Hashes_numberOfBytesToHash(std::string path, std::vector<std::string> hashes,
                                                                                          int64_t bytesPerHash);
    ~FilesystemDownloadDataConsumer() override;

    const std::string& path() const noexcept { return _path; }
    const std::vector<std::string>& MD5Hashes() const noexcept { return _hashes; }
    int64_t numberOfBytesToHash() const noexcept { return _bytesPerHash; }

    bool consumeData(const OBData& data, Ref<OBError>* error) override;
    bool finish(Ref<OBError>* error) override;
    uint64_t diskUsage() override;
    void suspend() override;

    static void obRegister(OBRegistry&);

private:
    FilesystemDownloadDataConsumer(std::string path, std::vector<std::string> hashes, int64_t bytesPerHash);
    bool openLocked(Ref<OBError>* error);
    bool checkChunkLocked(Ref<OBError>* error);
    bool hashes() const noexcept { return _bytesPerHash > 0 && !_hashes.empty(); }

    std::mutex _lock;
    std::string _path;
    std::vector<std::string> _hashes;  // lower-case hexadecimal
    int64_t _bytesPerHash;
    int _fd = -1;
    uint64_t _written = 0;     // bytes in the file
    uint64_t _chunkStart = 0;  // where the chunk being checked began
    OBDigest _digest{OBDigest::Algorithm::MD5};
};
