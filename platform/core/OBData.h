#pragma once
// A run of bytes, held by value.

#include "platform/core/OBObject.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBError;

// Options of the file reads. The bytes are always read into memory: a mapping
// would not survive the file being replaced under it, and callers only ask for
// one when it is safe to go without.
inline constexpr uint64_t OBDataReadingMappedIfSafe = 1 << 0;
inline constexpr uint64_t OBDataReadingUncached = 1 << 1;
inline constexpr uint64_t OBDataReadingMappedAlways = 1 << 3;
// Options of the file writes.
inline constexpr uint64_t OBDataWritingAtomic = 1 << 0;
inline constexpr uint64_t OBDataWritingWithoutOverwriting = 1 << 1;

class OBData {
public:
    OBData() = default;
    explicit OBData(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    OBData(const void* bytes, size_t length)
        : _bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length) {}
    static OBData fromString(std::string_view text) { return OBData(text.data(), text.size()); }

    // Files. A read answers nothing when the file cannot be read; a write answers
    // false. Both fill *outError (OBCocoaErrorDomain, with the path and the
    // underlying POSIX error). An atomic write goes to a temporary file in the
    // same folder, which is renamed over the destination once complete, so
    // readers see the old contents or the new, never a part.
    static std::optional<OBData> dataWithContentsOfFile(std::string_view path);
    static std::optional<OBData> dataWithContentsOfFile_options_error(std::string_view path, uint64_t options,
                                                                      Ref<OBError>* outError);
    // Outside files a reader must bound: only a regular file (opened without blocking, so a FIFO or a
    // device never holds the caller) of at most `maximumLength` bytes; anything else answers nothing,
    // with EISDIR for a folder, EINVAL for another kind of file and EFBIG past the length.
    static std::optional<OBData> dataWithContentsOfRegularFile(std::string_view path, size_t maximumLength,
                                                               Ref<OBError>* outError = nullptr);
    bool writeToFile_atomically(std::string_view path, bool atomically) const;
    bool writeToFile_options_error(std::string_view path, uint64_t options, Ref<OBError>* outError) const;

    size_t length() const noexcept { return _bytes.size(); }
    size_t size() const noexcept { return _bytes.size(); }
    bool empty() const noexcept { return _bytes.empty(); }
    const uint8_t* bytes() const noexcept { return _bytes.data(); }
    uint8_t* mutableBytes() noexcept { return _bytes.data(); }
    const std::vector<uint8_t>& vector() const noexcept { return _bytes; }
    std::vector<uint8_t>& mutableVector() noexcept { return _bytes; }
    std::string_view view() const noexcept {
        return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()};
    }
    std::string toString() const { return std::string(view()); }

    void append(const void* bytes, size_t length) {
        auto* p = static_cast<const uint8_t*>(bytes);
        _bytes.insert(_bytes.end(), p, p + length);
    }
    void append(const OBData& other) { append(other.bytes(), other.length()); }
    OBData subdata(size_t location, size_t length) const {
        return OBData(_bytes.data() + location, length);
    }

    bool operator==(const OBData&) const = default;

    // --- Encodings, digests, compression and random bytes ---------------------

    // Base64 options: break lines after 64 or 76 characters, ending them with CR,
    // LF or (when neither or both are named) CR LF; decoding may skip what is
    // not Base64 instead of failing on it.
    enum Base64Options : uint64_t {
        Base64Encoding64CharacterLineLength = 1,
        Base64Encoding76CharacterLineLength = 2,
        Base64EncodingEndLineWithCarriageReturn = 16,
        Base64EncodingEndLineWithLineFeed = 32,
        Base64DecodingIgnoreUnknownCharacters = 1,
    };
    // The standard alphabet, padded with "=", no line breaks unless asked for.
    std::string base64EncodedString(uint64_t options = 0) const;
    // None for text that is not Base64; the padding may be left out.
    static std::optional<OBData> fromBase64EncodedString(std::string_view text, uint64_t options = 0);

    // Two lower-case hexadecimal digits per byte, no separators.
    std::string hexadecimalString() const;
    // Upper or lower case; none for an odd count or a character that is no digit.
    static std::optional<OBData> fromHexadecimalString(std::string_view hex);

    OBData md5Digest() const;     // 16 bytes
    OBData sha1Digest() const;    // 20 bytes
    OBData sha256Digest() const;  // 32 bytes

    // A gzip stream (level 0–9, -1 for zlib's default).
    OBData gzipDeflated(int level = -1) const;
    // A zlib stream, without the gzip header.
    OBData zlibDeflated(int level = -1) const;
    // Inflates a gzip stream (members one after another count as one) or a zlib
    // stream; none when it is damaged or truncated, or would pass maxLength bytes.
    std::optional<OBData> inflated(size_t maxLength = SIZE_MAX) const;

    // Cryptographically secure random bytes; none only when the system has no randomness to give.
    static std::optional<OBData> randomDataWithLength(size_t length);

private:
    std::vector<uint8_t> _bytes;
};
