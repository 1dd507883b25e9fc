#pragma once
// Short values encrypted with a key and a salt, as Base64 text: the manifest
// database keeps its records this way in an encrypted backup.
//
// The cipher is the stored format's, kept as it is so that stored manifests
// still read: AES-128-CBC with PKCS#7 padding under the first 16 bytes of
// SHA-1(key ‖ salt), with one fixed IV for every value. Equal values therefore
// encrypt to equal text; the format gives no integrity check of its own.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBError;
class OBRegistry;

class RKEncryptionUtilities : public OBObject {
public:
    static std::optional<std::string> encryptString_withKey_salt_error(const std::string& string, const OBData* key,
                                                                       const OBData* salt, Ref<OBError>* outError);
    static std::optional<std::string> encryptData_withKey_salt_error(const OBData& data, const OBData* key,
                                                                     const OBData* salt, Ref<OBError>* outError);
    static std::optional<std::string> decryptToString_withKey_salt_error(const std::string& text, const OBData* key,
                                                                         const OBData* salt, Ref<OBError>* outError);
    static std::optional<OBData> decryptString_withKey_salt_error(const std::string& text, const OBData* key,
                                                                  const OBData* salt, Ref<OBError>* outError);
    // Raises RKException code 207 when the key or the salt is missing.
    static OBData keyDataForKey_salt(const OBData* key, const OBData* salt);

    static void obRegister(OBRegistry&);

private:
    RKEncryptionUtilities() = default;
};
