#pragma once
// SHA-1 fed piece by piece: the digest of a file's contents as it is sent or received.

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBObject.h"

#include <cstddef>

class OBRegistry;

class RKDigestSHA1 : public OBObject {
public:
    static Ref<RKDigestSHA1> make();
    void updateWithBytes_length(const void* bytes, size_t length) { _digest.update(bytes, length); }
    // The digest of everything fed so far (20 bytes); it then starts over.
    OBData final() { return _digest.finish(); }

    static void obRegister(OBRegistry&);

private:
    RKDigestSHA1() : _digest(OBDigest::Algorithm::SHA1) {}
    OBDigest _digest;
};
