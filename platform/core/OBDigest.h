#pragma once
// Message digests (MD5, SHA-1, SHA-256) fed piece by piece, for files and
// streams too large to hold; OBData's digest members use it for a whole buffer.

#include "platform/core/OBData.h"

#include <cstddef>
#include <string_view>

class OBDigest {
public:
    enum class Algorithm { MD5, SHA1, SHA256 };

    explicit OBDigest(Algorithm algorithm);
    ~OBDigest();
    OBDigest(OBDigest&& other) noexcept;
    OBDigest& operator=(OBDigest&& other) noexcept;
    OBDigest(const OBDigest&) = delete;
    OBDigest& operator=(const OBDigest&) = delete;

    void update(const void* bytes, size_t length);
    void update(const OBData& data) { update(data.bytes(), data.length()); }
    void update(std::string_view text) { update(text.data(), text.size()); }
    // The digest of everything fed so far; the digest then starts over.
    OBData finish();

    static OBData digest(Algorithm algorithm, const void* bytes, size_t length);
    static size_t digestLength(Algorithm algorithm);

private:
    Algorithm _algorithm;
    void* _context;  // the library's digest context
};
