#pragma once
// A key and a certificate for 127.0.0.1 and "localhost", signed by itself: what
// a loopback HTTPS server presents. Made in memory; the PEM text is what a
// client that should trust the server is given.

#include <openssl/types.h>

#include <string>

class OBTestTLSIdentity {
public:
    // A new P-256 key; the certificate is valid from a minute ago for the hours given.
    explicit OBTestTLSIdentity(int validHours = 24);
    ~OBTestTLSIdentity();
    OBTestTLSIdentity(const OBTestTLSIdentity&) = delete;
    OBTestTLSIdentity& operator=(const OBTestTLSIdentity&) = delete;

    // Owned by the identity; a server that takes them holds its own references.
    X509* certificate() const noexcept { return _certificate; }
    EVP_PKEY* key() const noexcept { return _key; }
    std::string certificatePEM() const;
    std::string keyPEM() const;

private:
    X509* _certificate = nullptr;
    EVP_PKEY* _key = nullptr;
};
