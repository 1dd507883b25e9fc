#pragma once
// What the push controller reaches in the push display side, which another
// part of the daemon builds: the display operation made from a message (an
// alert, a badge, a sound or a store action) and the sounds sync at each bag
// load. Each call is recorded by the system's receiver and selector; when the
// class is part of the program it is made by name and queued, otherwise the
// message is logged (its client and action only) and dropped.

#include "platform/core/OBValue.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <mutex>

class OBOperation;
class OBRegistry;
class VIOperationQueue;

class PushServiceSeams : public ServiceCallRecord {
public:
    static PushServiceSeams* shared();
    static void setShared(Ref<PushServiceSeams> seams);
    static Ref<PushServiceSeams> make() { return adopt(new PushServiceSeams()); }

    // "-[PushNotificationDisplayOperation initWithNotificationUserInfo:]": the display operation, made by
    // name, or none.
    virtual Ref<OBObject> makeDisplayOperationWithUserInfo(const OBDictionary& userInfo);
    // Whether the message needs a registered client: the operation's answer, or the store's rule on the
    // action type (7, 10, 16 and anything outside 1 to 17) when there is no operation.
    virtual bool displayOperationRequiresClientIdentifier(OBObject* operation, const OBDictionary& userInfo);
    // Queues the operation; without one the message is logged and dropped.
    virtual void queueDisplayOperation(OBObject* operation, const OBDictionary& userInfo, VIOperationQueue* queue);
    // "-[PushNotificationSoundsSyncOperation init]" on the store framework's main queue, one sync at a
    // time: none is added while one waits to start, and one added while another runs waits for it.
    virtual void queueSoundsSyncOperation();

    static void obRegister(OBRegistry&);

protected:
    PushServiceSeams() = default;

private:
    std::mutex _soundsSyncLock;
    Weak<OBOperation> _lastSoundsSync;
};
