/*
 * Computes digests through the crypto library reached by crypto(), keeping one library context per
 * object. The constructor opens the context, update() feeds it, and finish() reads the result and
 * readies the same context for the next message. A null context means the library was unavailable
 * or the object was moved from; update() and finish() then try to open one first.
 */
#include "platform/core/OBDigest.h"

#include "platform/core/OBCryptoLibrary.h"

#include <utility>

namespace {

const OBCryptoLibrary& crypto() { return OBCryptoLibrary::shared(); }

const EVP_MD* method(OBDigest::Algorithm a) {
    switch (a) {
        case OBDigest::Algorithm::MD5: return crypto().EVP_md5();
        case OBDigest::Algorithm::SHA1: return crypto().EVP_sha1();
        case OBDigest::Algorithm::SHA256: return crypto().EVP_sha256();
    }
    return crypto().EVP_sha256();
}

// Null when the library cannot be opened: the digest is then empty.
EVP_MD_CTX* fresh(OBDigest::Algorithm a) {
    // Must come before the other library calls.
    if (!crypto().available()) return nullptr;
    EVP_MD_CTX* ctx = crypto().EVP_MD_CTX_new();
    crypto().EVP_DigestInit_ex(ctx, method(a), nullptr);
    return ctx;
}

}  // namespace

OBDigest::OBDigest(Algorithm algorithm) : _algorithm(algorithm), _context(fresh(algorithm)) {}

OBDigest::~OBDigest() {
    if (_context) crypto().EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context));
}

// The source is left with a null context, so its destructor frees nothing.
OBDigest::OBDigest(OBDigest&& other) noexcept
    : _algorithm(other._algorithm), _context(std::exchange(other._context, nullptr)) {}

// Swapping hands the old context to `other`, whose destructor frees it.
OBDigest& OBDigest::operator=(OBDigest&& other) noexcept {
    std::swap(_algorithm, other._algorithm);
    std::swap(_context, other._context);
    return *this;
}

void OBDigest::update(const void* bytes, size_t length) {
    if (!_context) _context = fresh(_algorithm);
    if (_context) crypto().EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(_context), bytes, length);
}

OBData OBDigest::finish() {
    if (!_context) _context = fresh(_algorithm);
    if (!_context) return OBData();
    auto* ctx = static_cast<EVP_MD_CTX*>(_context);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The buffer fits the largest digest; `length` receives the bytes really written, such as 20
    // for SHA1.
    crypto().EVP_DigestFinal_ex(ctx, out, &length);
    // A finalized context takes no more data until it is initialized again.
    crypto().EVP_DigestInit_ex(ctx, method(_algorithm), nullptr);
    return OBData(out, length);
}

OBData OBDigest::digest(Algorithm algorithm, const void* bytes, size_t length) {
    OBDigest d(algorithm);
    d.update(bytes, length);
    return d.finish();
}

size_t OBDigest::digestLength(Algorithm algorithm) {
    switch (algorithm) {
        case Algorithm::MD5: return 16;
        case Algorithm::SHA1: return 20;
        case Algorithm::SHA256: return 32;
    }
    return 32;
}
