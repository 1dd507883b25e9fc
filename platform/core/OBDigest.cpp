#include "platform/core/OBDigest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <utility>

namespace {

// OpenSSL frees its tables from an exit handler by default, so a worker still hashing as the process
// ends (a sync engine's step, a download's digest) crashes in it. Like the process's other shared
// objects they are left to the process's end; this runs before main, ahead of any other use.
[[maybe_unused]] const bool kOpenSSLKeptToTheEnd = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

const EVP_MD* method(OBDigest::Algorithm a) {
    switch (a) {
        case OBDigest::Algorithm::MD5: return EVP_md5();
        case OBDigest::Algorithm::SHA1: return EVP_sha1();
        case OBDigest::Algorithm::SHA256: return EVP_sha256();
    }
    return EVP_sha256();
}

EVP_MD_CTX* fresh(OBDigest::Algorithm a) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, method(a), nullptr);
    return ctx;
}

}  // namespace

OBDigest::OBDigest(Algorithm algorithm) : _algorithm(algorithm), _context(fresh(algorithm)) {}

OBDigest::~OBDigest() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context)); }

OBDigest::OBDigest(OBDigest&& other) noexcept
    : _algorithm(other._algorithm), _context(std::exchange(other._context, nullptr)) {}

OBDigest& OBDigest::operator=(OBDigest&& other) noexcept {
    std::swap(_algorithm, other._algorithm);
    std::swap(_context, other._context);
    return *this;
}

void OBDigest::update(const void* bytes, size_t length) {
    if (!_context) _context = fresh(_algorithm);
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(_context), bytes, length);
}

OBData OBDigest::finish() {
    if (!_context) _context = fresh(_algorithm);
    auto* ctx = static_cast<EVP_MD_CTX*>(_context);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, out, &length);
    EVP_DigestInit_ex(ctx, method(_algorithm), nullptr);
    return OBData(out, length);
}

OBData OBDigest::digest(Algorithm algorithm, const void* bytes, size_t length) {
    OBDigest d(algorithm);
    d.update(bytes, length);
    return d.finish();
}

size_t OBDigest::digestLength(Algorithm algorithm) { return size_t(EVP_MD_get_size(method(algorithm))); }
