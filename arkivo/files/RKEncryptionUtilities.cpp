/*
 * Encrypts small values to Base64 text and decrypts them again, using AES-128 in CBC mode. Each
 * call derives the cipher key from the caller's key and salt, runs the shared crypt helper and
 * wipes the derived key before looking at the result. The string variants only convert around the
 * data variants. A null key or salt raises an exception, while cipher, Base64 and text failures
 * come back as nullopt with outError.
 */
#include "arkivo/files/RKEncryptionUtilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

OB_REGISTERS(RKEncryptionUtilities);

namespace {

// The stored format's fixed initialisation vector.
constexpr uint8_t kIV[16] = {'R', 'K', 'M', 'a', 'n', 'i', 'f', 'e', 's', 't', 'R', 'e', 'c', 'o', 'r', 'd'};
// Appears only in the message text; the error code itself is RKErrorCodeGeneral.
constexpr int kCipherFailed = -4300;  // the status reported when the cipher refuses

// Lets unique_ptr free the context on every return path of crypt.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<OBData> crypt(bool encrypt, const OBData& key, const OBData& input) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.bytes(), kIV, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting, so one spare block is enough: 20 bytes become 32
    // and 16 also become 32.
    OBData out{std::vector<uint8_t>(input.length() + 16)};
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.mutableBytes(), &n, input.bytes(), int(input.length())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.mutableBytes() + n, &tail) != 1) {
        // When decrypting, the final step fails on bad padding after earlier blocks were already
        // written out, so that partial plaintext is wiped.
        OPENSSL_cleanse(out.mutableBytes(), out.length());
        return std::nullopt;
    }
    // Drops the unused room. Decrypting 32 bytes that hold 20 gives n = 16 and tail = 4.
    out.mutableVector().resize(size_t(n + tail));
    return out;
}

}  // namespace

OBData RKEncryptionUtilities::keyDataForKey_salt(const OBData* key, const OBData* salt) {
    if (!key || !salt) RKException::raiseWithCode_format(RKErrorCodeWrongPassword, "Key and salt must not be nil");
    OBData material = *key;
    material.append(*salt);
    // SHA-1 gives 20 bytes, of which the first 16 become the AES-128 key. The order, key and then
    // salt, is part of the stored format: swapping them would make existing text unreadable.
    OBData digest = material.sha1Digest();
    OPENSSL_cleanse(material.mutableBytes(), material.length());
    return digest.subdata(0, 16);
}

std::optional<std::string> RKEncryptionUtilities::encryptData_withKey_salt_error(const OBData& data, const OBData* key,
                                                                                 const OBData* salt,
                                                                                 Ref<OBError>* outError) {
    OBData cipherKey = keyDataForKey_salt(key, salt);
    auto out = crypt(true, cipherKey, data);
    // Wiped before the result is checked, so the failure path is covered too.
    OPENSSL_cleanse(cipherKey.mutableBytes(), cipherKey.length());
    if (!out) {
        obSetError(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Failed to encrypt data: %d", kCipherFailed));
        return std::nullopt;
    }
    return out->base64EncodedString();
}

std::optional<std::string> RKEncryptionUtilities::encryptString_withKey_salt_error(const std::string& string,
                                                                                   const OBData* key, const OBData* salt,
                                                                                   Ref<OBError>* outError) {
    return encryptData_withKey_salt_error(OBData::fromString(string), key, salt, outError);
}

std::optional<OBData> RKEncryptionUtilities::decryptString_withKey_salt_error(const std::string& text, const OBData* key,
                                                                              const OBData* salt, Ref<OBError>* outError) {
    OBData cipherKey = keyDataForKey_salt(key, salt);
    auto input = OBData::fromBase64EncodedString(text);
    // Text that is not valid Base64 skips the cipher and ends in the same error as a failed
    // decryption.
    std::optional<OBData> out = input ? crypt(false, cipherKey, *input) : std::nullopt;
    OPENSSL_cleanse(cipherKey.mutableBytes(), cipherKey.length());
    if (!out)
        obSetError(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Failed to decrypt data: %d", kCipherFailed));
    return out;
}

std::optional<std::string> RKEncryptionUtilities::decryptToString_withKey_salt_error(const std::string& text,
                                                                                     const OBData* key, const OBData* salt,
                                                                                     Ref<OBError>* outError) {
    auto bytes = decryptString_withKey_salt_error(text, key, salt, outError);
    if (!bytes) return std::nullopt;
    // Correct padding does not prove that the bytes are text, so they are checked before they
    // become a string.
    if (!obIsValidUTF8(bytes->view())) {
        obSetError(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Decrypted data is not UTF-8 text"));
        return std::nullopt;
    }
    return bytes->toString();
}

void RKEncryptionUtilities::obRegister(OBRegistry& r) {
    r.def<RKEncryptionUtilities, OBObject>("RKEncryptionUtilities").factory({});
}
