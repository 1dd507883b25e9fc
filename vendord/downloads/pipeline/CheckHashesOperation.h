#pragma once
// Checks a finished file against its MD5 digests, one per chunk (one digest:
// the whole file), as the file consumer does while the bytes arrive. Stops at
// the first chunk that differs (VSErrorDomain 8) or the first read that fails.

#include "platform/frameworks/storefw/VIOperation.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class VSOperationProgress;

class CheckHashesOperation : public VIOperation {
public:
    using ProgressBlock = std::function<void(VSOperationProgress*)>;

    static Ref<CheckHashesOperation> initWithFilePath_hashes_bytesToHash(std::string path, std::vector<std::string> hashes, int64_t bytesToHash);

    const std::string& filePath() const noexcept { return _filePath; }
    const std::vector<std::string>& hashes() const noexcept { return _hashes; }
    int64_t numberOfBytesToHash() const noexcept { return _bytesToHash; }
    void setProgressBlock(ProgressBlock block);
    Ref<VSOperationProgress> progress() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CheckHashesOperation(std::string path, std::vector<std::string> hashes, int64_t bytesToHash);
    void sendProgress(int64_t value);

    int64_t _bytesToHash;
    std::string _filePath;
    std::vector<std::string> _hashes;
    mutable std::mutex _progressLock;
    Ref<VSOperationProgress> _progress;
    ProgressBlock _progressBlock;
};
