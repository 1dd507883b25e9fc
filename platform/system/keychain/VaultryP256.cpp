#include "platform/system/keychain/VaultryP256.h"


#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
struct DigestDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

constexpr size_t kPointLength = 65, kScalarLength = 32;

std::optional<OBData> publicPointOf(EVP_PKEY* key) {
    uint8_t point[kPointLength];
    size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) != 1 ||
        length != kPointLength || point[0] != 0x04)
        return std::nullopt;
    return OBData(point, length);
}

// A key from its parameters: the group, and the private scalar, the public point or both.
Key keyFromParameters(const OBData* scalar, const OBData* point) {
    std::unique_ptr<OSSL_PARAM_BLD, void (*)(OSSL_PARAM_BLD*)> build(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> secret(
        scalar ? BN_secure_new() : nullptr, BN_clear_free);
    if (!build || OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1)
        return nullptr;
    if (scalar && (!secret || !BN_bin2bn(scalar->bytes(), int(scalar->length()), secret.get()) ||
                   OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, secret.get()) != 1))
        return nullptr;
    if (point && OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point->bytes(),
                                                  point->length()) != 1)
        return nullptr;
    std::unique_ptr<OSSL_PARAM, void (*)(OSSL_PARAM*)> params(OSSL_PARAM_BLD_to_param(build.get()), OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr),
                                                              EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return Key(key);
}

Key privateKeyFrom(const OBData& scalar) {
    if (scalar.length() != kScalarLength) return nullptr;
    return keyFromParameters(&scalar, nullptr);
}

Key publicKeyFrom(const OBData& point) {
    if (point.length() != kPointLength || point.bytes()[0] != 0x04) return nullptr;
    return keyFromParameters(nullptr, &point);
}

}  // namespace

std::optional<VaultryP256::Pair> VaultryP256::generate() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) return std::nullopt;
    auto point = publicPointOf(key.get());
    BIGNUM* secret = nullptr;
    if (!point || EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &secret) != 1) return std::nullopt;
    std::vector<uint8_t> scalar(kScalarLength);
    int written = BN_bn2binpad(secret, scalar.data(), int(kScalarLength));
    BN_clear_free(secret);
    if (written != int(kScalarLength)) return std::nullopt;
    return Pair{OBData(std::move(scalar)), std::move(*point)};
}

std::optional<OBData> VaultryP256::sign(const OBData& privateKey, const OBData& message) {
    Key key = privateKeyFrom(privateKey);
    DigestContext ctx(EVP_MD_CTX_new());
    size_t length = 0;
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, message.bytes(), message.length()) != 1)
        return std::nullopt;
    std::vector<uint8_t> signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, message.bytes(), message.length()) != 1)
        return std::nullopt;
    signature.resize(length);
    return OBData(std::move(signature));
}

bool VaultryP256::verify(const OBData& publicPoint, const OBData& message, const OBData& signature) {
    Key key = publicKeyFrom(publicPoint);
    DigestContext ctx(EVP_MD_CTX_new());
    return key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), signature.bytes(), signature.length(), message.bytes(), message.length()) == 1;
}

std::optional<std::string> VaultryP256::publicKeyPEM(const OBData& publicPoint) {
    Key key = publicKeyFrom(publicPoint);
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!key || !bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1) return std::nullopt;
    char* text = nullptr;
    long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, size_t(length));
}
