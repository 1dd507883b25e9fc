/*
 * Builds a self-signed certificate in memory with OpenSSL and writes it or its key out as PEM
 * text. The constructor fills in all the fields and signs last; the object owns both OpenSSL
 * handles and frees them.
 */
#include "platform/net/testing/OBTestTLSIdentity.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <functional>

namespace {

std::string pemText(const std::function<int(BIO*)>& write) {
    BIO* bio = BIO_new(BIO_s_mem());
    std::string text;
    if (bio && write(bio) == 1) {
        char* bytes = nullptr;
        long length = BIO_get_mem_data(bio, &bytes);
        // The bytes belong to the BIO, so they are copied before it is freed. A failed write
        // leaves the text empty.
        text.assign(bytes, size_t(length));
    }
    BIO_free(bio);
    return text;
}

}  // namespace

OBTestTLSIdentity::OBTestTLSIdentity(int validHours) : _certificate(X509_new()), _key(EVP_EC_gen("P-256")) {
    static std::atomic<long> serial{0};
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(_certificate, 2);
    // Every identity has the same issuer name, so a process-wide counter keeps their serials
    // apart.
    ASN1_INTEGER_set(X509_get_serialNumber(_certificate), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(_certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(_certificate), long(validHours) * 3600);
    X509_set_pubkey(_certificate, _key);
    X509_NAME* name = X509_get_subject_name(_certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(_certificate, name);
    char alternatives[] = "IP:127.0.0.1,DNS:localhost";
    if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, alternatives)) {
        X509_add_ext(_certificate, extension, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(extension);
    }
    // The signature covers the fields above; a change made after it would invalidate the
    // certificate.
    X509_sign(_certificate, _key, EVP_sha256());
}

OBTestTLSIdentity::~OBTestTLSIdentity() {
    X509_free(_certificate);
    EVP_PKEY_free(_key);
}

std::string OBTestTLSIdentity::certificatePEM() const {
    return pemText([this](BIO* bio) { return PEM_write_bio_X509(bio, _certificate); });
}

std::string OBTestTLSIdentity::keyPEM() const {
    return pemText([this](BIO* bio) { return PEM_write_bio_PrivateKey(bio, _key, nullptr, nullptr, 0, nullptr, nullptr); });
}
