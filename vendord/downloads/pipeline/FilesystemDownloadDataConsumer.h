#pragma once
// A download's bytes appended to one file, checked chunk by chunk against MD5
// digests when the asset has them. A chunk is checked before its last piece is
// written, so the file never holds a whole chunk that failed: a bad one (or
// one past the digest list) is cut back to the last good chunk and fails the
// transfer. Opening a file already there resumes after its bytes, re-hashing
// the unfinished chunk at its end. The file is opened without following a
// link.

#include "platform/core/OBDigest.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

#include <mutex>
#include <string>
#include <vector>

class FilesystemDownloadDataConsumer : public DownloadDataConsumer {
public:
    // No digests (or n of 0 or less): the bytes are written unchecked. Null when the file cannot
    // be opened (a link, a folder, no permission).
    static Ref<FilesystemDownloadDataConsumer> initWithPath_MD5Hashes_numberOfBytesToHash(std::string path, std::vector<std::string> hashes,
                                                                                          int64_t bytesPerHash);
    ~FilesystemDownloadDataConsumer() override;

    const std::string& path() const noexcept { return _path; }
    const std::vector<std::string>& MD5Hashes() const noexcept { return _hashes; }
    int64_t numberOfBytesToHash() const noexcept { return _numberOfBytesToHash; }
    // The most bytes the file may hold (0: no bound): a server that sends more fails the transfer
    // rather than fill the disk. Set from the asset's size when it is known.
    void setMaximumLength(uint64_t length);

    bool consumeData(const OBData& data, Ref<OBError>* error) override;
    uint64_t diskUsage() override;
    bool hasConsumedData() override;
    bool finish(Ref<OBError>* error) override;
    void reset() override;
    uint64_t resumptionOffset() override;
    void suspend() override;
    void truncate() override;

    static void obRegister(OBRegistry&);

private:
    FilesystemDownloadDataConsumer(std::string path, std::vector<std::string> hashes, int64_t bytesPerHash);
    bool checking() const noexcept { return _numberOfBytesToHash > 0; }
    void openFile();
    void closeFile();
    bool rehashPartialChunk(uint64_t size);
    bool hashAndWriteData(const uint8_t* bytes, size_t length, Ref<OBError>* error);
    bool writeUnchecked(const uint8_t* bytes, size_t length, Ref<OBError>* error);
    bool checkHashForByteCount(int64_t byteCount);
    void truncateToSize(uint64_t length);

    std::mutex _lock;
    std::vector<std::string> _hashes;  // lower-case hexadecimal, one per chunk
    int64_t _numberOfBytesToHash;      // n
    std::string _path;
    int _fd = -1;
    int64_t _bytesWritten = 0;    // bytes in the file
    int64_t _verifiedBytes = 0;   // bytes that passed their chunk's check; with checking, a multiple of n
    bool _hasConsumedData = false;
    uint64_t _resumptionOffset = 0;  // the size at the last opening or truncation
    uint64_t _maximumLength = 0;
    OBDigest _md5Context{OBDigest::Algorithm::MD5};  // the current, unfinished chunk
};
