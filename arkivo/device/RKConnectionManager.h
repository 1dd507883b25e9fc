#pragma once
// Holds the session's host-link connection. The connection is freed only by
// the session's close through the library, never by this object's release.

#include "platform/core/OBObject.h"
#include "platform/frameworks/tetherix/Tetherix.h"

class OBRegistry;

class RKConnectionManager : public OBObject {
public:
    TXDeviceLinkConnectionRef connection() const noexcept { return _connection; }
    void setConnection(TXDeviceLinkConnectionRef connection) { _connection = connection; }

    static void obRegister(OBRegistry&);

protected:
    RKConnectionManager() = default;

private:
    TXDeviceLinkConnectionRef _connection = nullptr;
};
