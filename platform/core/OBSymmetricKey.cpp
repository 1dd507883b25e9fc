/*
 * Creates, derives, wraps and seals 256-bit keys through a cryptographic library reached by one
 * accessor. Every operation that needs the library checks that it is available before the first
 * call into it, and reports failure by false or an empty optional. Wrapping and unwrapping share
 * one helper that runs in either direction, while sealing and opening agree on one byte layout.
 * Temporary keys are held in key objects, so their destructor clears them on each way out.
 */
#include "platform/core/OBSymmetricKey.h"

#include "platform/core/OBCryptoLibrary.h"

#include <climits>
#include <cstring>
#include <memory>

namespace {

// Each operation fails, as for any other reason, when the library cannot be opened.
const OBCryptoLibrary& crypto() { return OBCryptoLibrary::shared(); }

constexpr size_t kNonceLength = 12, kTagLength = 16;

// Frees the context on every return path. A non-null context comes from the library itself, so the
// library is open by the time this runs.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { crypto().EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Runs AES key wrap in the direction given by encrypt. The caller supplies an out buffer of
// outLength bytes, and any other result size counts as failure.
bool keyWrap(bool encrypt, const OBSymmetricKey::Bytes& kek, const uint8_t* in, size_t inLength, uint8_t* out,
             size_t outLength) {
    if (!crypto().available()) return false;
    CipherContext ctx(crypto().EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    // OpenSSL refuses wrap ciphers unless this flag is set, so it must come before the init call.
    crypto().EVP_CIPHER_CTX_set_flags(ctx.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    if (crypto().EVP_CipherInit_ex(ctx.get(), crypto().EVP_aes_256_wrap(), nullptr, kek.data(), nullptr, encrypt ? 1 : 0) != 1)
        return false;
    int n = 0, tail = 0;
    if (crypto().EVP_CipherUpdate(ctx.get(), out, &n, in, int(inLength)) != 1) return false;
    if (crypto().EVP_CipherFinal_ex(ctx.get(), out + n, &tail) != 1) return false;
    // Wrapping turns 32 bytes into 40 and unwrapping turns 40 into 32.
    return size_t(n + tail) == outLength;
}

// The library takes lengths as int; a larger size_t would change value in the cast, so callers
// test it first.
bool fitsInt(size_t n) { return n <= size_t(INT_MAX); }

}  // namespace

std::optional<OBSymmetricKey> OBSymmetricKey::random() {
    OBSymmetricKey key;
    if (!crypto().available()) return std::nullopt;
    if (crypto().RAND_bytes(key._bytes.data(), int(kLength)) != 1) return std::nullopt;
    return key;
}

bool OBSymmetricKey::derive(const void* secret, size_t secretLength, const OBData& salt, uint32_t iterations,
                            Bytes* out) {
    // The iteration count is cast to int too, so zero and anything above INT_MAX are refused
    // before the library is opened.
    if (!out || !fitsInt(secretLength) || !fitsInt(salt.length()) || iterations == 0 || iterations > INT_MAX ||
        !crypto().available())
        return false;
    return crypto().PKCS5_PBKDF2_HMAC(static_cast<const char*>(secret), int(secretLength), salt.bytes(), int(salt.length()),
                             int(iterations), crypto().EVP_sha256(), int(out->size()), out->data()) == 1;
}

bool OBSymmetricKey::wrap(const Bytes& kek, const Bytes& key, OBData* out) {
    std::vector<uint8_t> wrapped(kWrappedLength);
    if (!keyWrap(true, kek, key.data(), key.size(), wrapped.data(), wrapped.size())) return false;
    *out = OBData(std::move(wrapped));
    return true;
}

bool OBSymmetricKey::unwrap(const Bytes& kek, const OBData& wrapped, Bytes* out) {
    // The exact length guarantees that the unwrapped result fits the 32-byte array.
    if (wrapped.length() != kWrappedLength) return false;
    // Unwrapping into a key object leaves the caller's output untouched on failure and clears the
    // temporary copy on return.
    OBSymmetricKey plain;
    if (!keyWrap(false, kek, wrapped.bytes(), wrapped.length(), plain._bytes.data(), kLength)) return false;
    *out = plain._bytes;
    return true;
}

std::optional<OBData> OBSymmetricKey::seal(const OBData& plain, const OBData& associated) const {
    if (!fitsInt(plain.length()) || !fitsInt(associated.length()) || !crypto().available()) return std::nullopt;
    // For 5 bytes of plain text the buffer has 33: nonce at 0 to 11, ciphertext at 12 to 16, tag
    // at 17 to 32.
    std::vector<uint8_t> out(kNonceLength + plain.length() + kTagLength);
    if (crypto().RAND_bytes(out.data(), int(kNonceLength)) != 1) return std::nullopt;
    CipherContext ctx(crypto().EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    // The update with a null output feeds in the associated data and must precede the plain text.
    // The second update overwrites n, which then counts ciphertext bytes alone. The tag exists
    // once the final call has succeeded.
    if (!ctx || crypto().EVP_EncryptInit_ex(ctx.get(), crypto().EVP_aes_256_gcm(), nullptr, _bytes.data(), out.data()) != 1 ||
        crypto().EVP_EncryptUpdate(ctx.get(), nullptr, &n, associated.bytes(), int(associated.length())) != 1 ||
        crypto().EVP_EncryptUpdate(ctx.get(), out.data() + kNonceLength, &n, plain.bytes(), int(plain.length())) != 1 ||
        crypto().EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceLength + n, &tail) != 1 ||
        crypto().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagLength),
                            out.data() + kNonceLength + plain.length()) != 1)
        return std::nullopt;
    return OBData(std::move(out));
}

std::optional<OBData> OBSymmetricKey::open(const OBData& sealed, const OBData& associated) const {
    // The minimum length is tested first so that the subtraction below cannot wrap; exactly 28
    // bytes means an empty plain text.
    if (sealed.length() < kSealOverhead || !fitsInt(sealed.length()) || !fitsInt(associated.length()) ||
        !crypto().available())
        return std::nullopt;
    size_t length = sealed.length() - kSealOverhead;
    OBData plain{std::vector<uint8_t>(length)};
    CipherContext ctx(crypto().EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    std::array<uint8_t, kTagLength> tag;
    // The control call takes a writable pointer, so the tag is copied out of the const input.
    std::copy_n(sealed.bytes() + kNonceLength + length, kTagLength, tag.begin());
    // The final call compares the tag, so the expected tag has to be set before it.
    bool ok = ctx && crypto().EVP_DecryptInit_ex(ctx.get(), crypto().EVP_aes_256_gcm(), nullptr, _bytes.data(), sealed.bytes()) == 1 &&
              crypto().EVP_DecryptUpdate(ctx.get(), nullptr, &n, associated.bytes(), int(associated.length())) == 1 &&
              crypto().EVP_DecryptUpdate(ctx.get(), plain.mutableBytes(), &n, sealed.bytes() + kNonceLength, int(length)) == 1 &&
              crypto().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagLength), tag.data()) == 1 &&
              crypto().EVP_DecryptFinal_ex(ctx.get(), plain.mutableBytes() + n, &tail) == 1;
    // Decrypted bytes are written before the tag is checked, so after a failure they are cleared
    // rather than left in freed memory.
    if (!ok) {
        wipe(plain);
        return std::nullopt;
    }
    return plain;
}

void OBSymmetricKey::wipe(void* bytes, size_t length) {
    // Zeroed in a way the compiler keeps, without opening the library for it.
    if (bytes && length) explicit_bzero(bytes, length);
}
