/*
 * Keeps at most one live expiration timer per cache entry: replacing the timer or destroying the
 * entry cancels the old one, while setting the same timer again leaves it running.
 */
#include "vendord/frame/DaemonCachedObject.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DaemonCachedObject);

DaemonCachedObject::~DaemonCachedObject() {
    if (_expirationTimer) _expirationTimer->cancel();
}

void DaemonCachedObject::setExpirationTimer(Ref<OBDispatchSource> timer) {
    if (_expirationTimer && _expirationTimer != timer) _expirationTimer->cancel();
    _expirationTimer = std::move(timer);
}

void DaemonCachedObject::obRegister(OBRegistry& r) { r.def<DaemonCachedObject, OBObject>("DaemonCachedObject"); }
