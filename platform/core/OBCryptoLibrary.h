#pragma once
// OpenSSL's crypto functions as the system calls them (digests, ciphers, random bytes, the trust
// store's certificates), opened on first use: a program that computes none of them (a tool that only
// talks to a daemon) neither loads nor relocates the library before main. A program that holds the
// library already (linked, or loaded by another library) shares its copy. Included only by the
// sources that call OpenSSL.

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "platform/core/OBSharedLibrary.h"

#define OB_CRYPTO_FUNCTIONS(F, P)                                                                                  \
    F(P, OPENSSL_init_crypto) F(P, OPENSSL_cleanse) F(P, RAND_bytes) F(P, EVP_md5) F(P, EVP_sha1) F(P, EVP_sha256)   \
    F(P, EVP_MD_CTX_new) F(P, EVP_MD_CTX_free) F(P, EVP_DigestInit_ex) F(P, EVP_DigestUpdate) F(P, EVP_DigestFinal_ex) \
    F(P, EVP_CIPHER_CTX_new) F(P, EVP_CIPHER_CTX_free) F(P, EVP_CIPHER_CTX_set_flags) F(P, EVP_CIPHER_CTX_ctrl)       \
    F(P, EVP_aes_256_wrap) F(P, EVP_aes_256_gcm) F(P, EVP_CipherInit_ex) F(P, EVP_CipherUpdate)                       \
    F(P, EVP_CipherFinal_ex) F(P, EVP_EncryptInit_ex) F(P, EVP_EncryptUpdate) F(P, EVP_EncryptFinal_ex)               \
    F(P, EVP_DecryptInit_ex) F(P, EVP_DecryptUpdate) F(P, EVP_DecryptFinal_ex) F(P, PKCS5_PBKDF2_HMAC)                \
    F(P, BIO_new_file) F(P, BIO_free) F(P, PEM_read_bio_X509) F(P, X509_free) F(P, X509_STORE_add_cert)

OB_SHARED_FUNCTIONS(OBCryptoFunctions, "libcrypto.so.3", , OB_CRYPTO_FUNCTIONS);

struct OBCryptoLibrary : OBCryptoFunctions {
    // The functions, the library opened and set up the first time, once per process; a library
    // that cannot be opened is reported once, and its callers answer as they do for any failure.
    static const OBCryptoLibrary& shared();
};
