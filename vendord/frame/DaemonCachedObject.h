#pragma once
// An entry of the daemon's object cache: the object and the timer that expires it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchSource.h"

class OBRegistry;

class DaemonCachedObject : public OBObject {
public:
    static Ref<DaemonCachedObject> make() { return adopt(new DaemonCachedObject()); }
    ~DaemonCachedObject() override;

    const OBValue& object() const noexcept { return _object; }
    void setObject(OBValue object) { _object = std::move(object); }
    Ref<OBDispatchSource> copyExpirationTimer() const { return _expirationTimer; }
    // Cancels the previous timer.
    void setExpirationTimer(Ref<OBDispatchSource> timer);

    static void obRegister(OBRegistry&);

private:
    DaemonCachedObject() = default;
    OBValue _object;
    Ref<OBDispatchSource> _expirationTimer;
};
