#pragma once
// The pairing service's values: per domain ("com.orivane.mobile.backup"), named
// values that the desktop host or device management set and the agents read
// ("RequiresEncryption"). One property list under the root, domain → key → value.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

class PSPairingValueStore : public OBObject {
public:
    // Null when the domain or key holds nothing (or the file does not read).
    static OBValue valueForDomain_key(std::string_view domain, std::string_view key);
    // For tests and tools: a null value removes the key.
    static bool setValue_forDomain_key(const OBValue& value, std::string_view domain, std::string_view key);
    // False when the store's file is there but holds no readable table: the service cannot answer.
    static bool isAvailable();
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSPairingValueStore() = default;
};
