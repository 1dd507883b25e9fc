#pragma once
// For the key tests: whether `openssl dgst -verify` accepts an ECDSA-SHA256 signature by a P-256 point.
#include "platform/core/OBData.h"
#include "platform/testing/OBTestProcess.h"

#include <fstream>
#include <string>

namespace TestSignatureCheck {

inline void writeFile(const std::string& path, const OBData& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.length()));
}

// The files go to `folder` (the test's device root).
inline bool opensslVerifies(const std::string& folder, const OBData& point, const OBData& data, const OBData& signature) {
    // SubjectPublicKeyInfo of an uncompressed P-256 point: a fixed header, then the point.
    static const uint8_t header[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01, 0x06,
                                     0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};
    OBData spki(header, sizeof header);
    spki.append(point);
    writeFile(folder + "/pub.der", spki);
    writeFile(folder + "/data", data);
    writeFile(folder + "/sig", signature);
    if (OBTestProcess::run({"/usr/bin/openssl", "pkey", "-pubin", "-inform", "DER", "-in", folder + "/pub.der", "-out", folder + "/pub.pem"})
            .status != 0)
        return false;
    return OBTestProcess::run({"/usr/bin/openssl", "dgst", "-sha256", "-verify", folder + "/pub.pem", "-signature", folder + "/sig",
                               folder + "/data"})
               .status == 0;
}

}  // namespace TestSignatureCheck
