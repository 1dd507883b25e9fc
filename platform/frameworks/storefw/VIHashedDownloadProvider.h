#pragma once
// A data provider that writes the body to a file instead of keeping it, as it
// arrives, and checks it against an expected SHA-256 digest (or MD5, or both)
// when it has one.
// The body goes to a file beside the target that is renamed into place only
// when whole and matching, so a reader never sees a part. Its output is the
// file's path; its digest is the body's.

#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"

#include "platform/core/OBDigest.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class OBRegistry;

inline constexpr int64_t VIErrorHashMismatch = 103;
inline constexpr int64_t VIErrorCannotWriteFile = 104;
inline constexpr int64_t VIErrorDownloadTooLarge = 106;

class VIHashedDownloadProvider : public VIURLOperationDataProvider {
public:
    static Ref<VIHashedDownloadProvider> initWithLocalFilePath(std::string path);

    const std::string& localFilePath() const noexcept { return _localFilePath; }
    // Lower-case hexadecimal; empty: not checked.
    void setExpectedSHA256(std::string hex);
    // Lower-case hexadecimal; empty: not checked.
    void setExpectedMD5(std::string hex);
    // Of the last body written.
    std::string SHA256() const;
    // A body longer than this is abandoned (VIErrorDownloadTooLarge); 0: no bound.
    void setMaximumLength(uint64_t bytes);

    bool streamsBody() const override { return true; }
    bool beginStream(Ref<OBError>* outError) override;
    bool appendStreamData(const OBData& data, Ref<OBError>* outError) override;
    void abandonStream() override;
    ~VIHashedDownloadProvider() override;

    static void obRegister(OBRegistry&);

protected:
    OBValue decode(const OBData& data, Ref<OBError>* outError) override;
    OBValue finishStreamOutput(Ref<OBError>* outError) override;

private:
    explicit VIHashedDownloadProvider(std::string path) : _localFilePath(std::move(path)) {}
    const std::string _localFilePath;
    mutable std::mutex _lock;
    std::string _expectedSHA256;
    std::string _SHA256;
    // The body under way.
    std::FILE* _partial = nullptr;
    uint64_t _maximumLength = 0;
    uint64_t _written = 0;
    std::string _partialPath;
    std::unique_ptr<OBDigest> _digest;
    std::string _expectedMD5;
    std::unique_ptr<OBDigest> _md5;  // while an MD5 is expected
};
