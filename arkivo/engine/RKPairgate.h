#pragma once
// A connection to the pairing service's values: what the desktop host's pairing
// and device management set for the device ("RequiresEncryption" in
// "com.orivane.mobile.backup"). The connection ends with disconnect, or when
// the accessor is freed.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class RKPairgate : public OBObject {
public:
    // None when the service cannot be reached.
    static Ref<RKPairgate> connect();
    ~RKPairgate() override;

    // Null when nothing is stored, or once disconnected.
    OBValue objectForDomain_andKey(const std::string& domain, const std::string& key) const;
    void disconnect();
    bool isConnected() const noexcept { return _connected; }

    static void obRegister(OBRegistry&);

private:
    RKPairgate() = default;
    bool _connected = true;
};
