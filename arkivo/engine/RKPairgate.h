#pragma once
// A connection to the pairing service's values: what the desktop host's pairing
// and device management set for the device ("RequiresEncryption", "WillEncrypt"
// in "com.orivane.mobile.backup"). The connection ends with disconnect, or when
// the accessor is freed. No two calls of the process into the service overlap.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBError;
class OBRegistry;
struct PSPairgateConnection;

class RKPairgate : public OBObject {
public:
    // None when the service cannot be reached.
    static Ref<RKPairgate> connect();
    ~RKPairgate() override;

    // Null when nothing is stored, or once disconnected. An empty key reads the whole domain.
    OBValue objectForDomain_andKey(const std::string& domain, const std::string& key) const;
    // Without a connection nothing is saved and the answer is true.
    bool setObject_forDomain_andKey_withError(const OBValue& value, const std::string& domain, const std::string& key,
                                              Ref<OBError>* outError);
    // The backup domains kept in the mobile user's preferences are cleared there, connected or not.
    bool removeObjectWithDomain_andKey_withError(const std::string& domain, const std::string& key,
                                                 Ref<OBError>* outError);
    void disconnect();
    bool isConnected() const noexcept { return _connection != nullptr; }

    static void obRegister(OBRegistry&);

private:
    RKPairgate() = default;
    PSPairgateConnection* _connection = nullptr;
};
