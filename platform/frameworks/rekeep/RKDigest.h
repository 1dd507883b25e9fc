#pragma once
// The framework's one-shot digests of a kind (SHA-256 for the manifest's
// password hash).

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBObject.h"

#include <cstddef>

class OBRegistry;

class RKDigest : public OBObject {
public:
    static Ref<RKDigest> sha256();
    OBData digestForData(const OBData& data) const;

    static void obRegister(OBRegistry&);

private:
    explicit RKDigest(OBDigest::Algorithm algorithm) : _algorithm(algorithm) {}
    OBDigest::Algorithm _algorithm;
};
