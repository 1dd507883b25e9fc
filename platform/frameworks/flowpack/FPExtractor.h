#pragma once
// Streams a zip archive straight into a folder as its bytes arrive. The bytes
// come from outside: chunks are checked against their digests before anything
// in them is unpacked, entry names and kinds are checked as for any archive,
// and a record in the destination says where a later transfer must resume.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/flowpack/FPExtractorDelegate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBError;

inline constexpr std::string_view FPExtractorErrorDomain = "FPExtractorErrorDomain";
inline constexpr std::string_view FPExtractorOptionsHashType = "FPExtractorOptionsHashType";
inline constexpr std::string_view FPExtractorHashTypeMD5 = "FPExtractorHashTypeMD5";
inline constexpr std::string_view FPExtractorHashTypeSHA1 = "FPExtractorHashTypeSHA1";
inline constexpr std::string_view FPExtractorOptionsHashesArray = "FPExtractorOptionsHashesArray";
inline constexpr std::string_view FPExtractorOptionsHashedChunkSize = "FPExtractorOptionsHashedChunkSize";
// The record of progress kept in the destination; no entry may take its name.
inline constexpr std::string_view FPExtractorStateFileName = ".FPExtractorState";

enum FPExtractorError : int64_t {
    FPExtractorErrorHashMismatch = 1,    // a chunk's digest differs, or the chunk is past the digest list
    FPExtractorErrorUnsafeEntry = 2,     // "..", an absolute name, a link, a special file, a setuid or setgid bit
    FPExtractorErrorAlreadyEnded = 3,    // the archive had already ended: every entry is in place
    FPExtractorErrorTruncated = 4,       // the stream finished before the archive did
    FPExtractorErrorCorrupt = 5,         // bytes that are not a readable zip archive
    FPExtractorErrorTooLarge = 6,        // past an entry-count, size or compression-ratio limit
    FPExtractorErrorDestination = 7,     // the destination cannot be opened or written
    FPExtractorErrorSuspended = 8,       // the stream was suspended: make a new extractor
};

class FPExtractor : public OBObject {
public:
    using Completion = std::function<void(Ref<OBError>)>;

    // "initWithPath:options:resumptionOffset:": extracts into the folder at
    // `path` (made when missing). `*outOffset` is where the bytes must start:
    // the first entry not wholly extracted (a chunk boundary when hashing),
    // whose half-written file is removed. Null when the folder cannot be used.
    static Ref<FPExtractor> makeWithPath_options_resumptionOffset(const std::string& path, const OBDictionary& options,
                                                                  uint64_t* outOffset);
    ~FPExtractor() override;

    // "supplyBytes:withCompletionBlock:": the next bytes of the archive, in
    // order. The block runs on the extractor's thread once they are checked
    // and handed on, with the first error of the stream if there was one.
    void supplyBytes_withCompletionBlock(OBData bytes, Completion completion);
    // "finishStreamWithCompletionBlock:": no more bytes; success only when the
    // archive ended and every entry is in place (code 3 when it had already
    // ended before this extractor was made).
    void finishStreamWithCompletionBlock(Completion completion);
    // "suspendStreamWithCompletionBlock:": stops where it is; the record says
    // where a new extractor resumes.
    void suspendStreamWithCompletionBlock(Completion completion);

    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const;
    const std::string& path() const noexcept { return _path; }

    static void obRegister(OBRegistry&);

private:
    struct Impl;
    friend struct Impl;
    FPExtractor() = default;

    std::string _path;
    Impl* _impl = nullptr;  // the extraction thread's state; it holds the delegate
};
