#pragma once
// Seals the external services' tokens of the uploads database with a key kept
// in the keychain, so the file never holds them in the clear. A value found
// in plain form (written by an older daemon) reads back unchanged.

#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class DirectUploadSecretBox {
public:
    // The sealed form as data; none when no key can be had (the secret is then not stored).
    static std::optional<OBData> seal(const std::string& secret);
    // A string stays as it is; data is opened; none when it cannot be.
    static std::optional<std::string> open(const OBValue& stored);
};
