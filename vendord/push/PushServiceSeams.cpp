#include "vendord/push/PushServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSRemoteNotification.h"

#include <mutex>

OB_REGISTERS(PushServiceSeams);

namespace {

std::mutex gSharedLock;
Ref<PushServiceSeams> gShared;

constexpr char kDisplayClass[] = "PushNotificationDisplayOperation";

Ref<OBOperation> makeByName(const char* className, std::string_view initializer, const OBArray& arguments) {
    OBClass* cls = obClassNamed(className);
    if (!cls || !obRespondsToSelector(cls, obSel(initializer))) return nullptr;
    return obSendBoxed(cls, obSel(initializer), arguments).objectAs<OBOperation>();
}

}  // namespace

PushServiceSeams* PushServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make();
    return gShared.get();
}

void PushServiceSeams::setShared(Ref<PushServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

Ref<OBObject> PushServiceSeams::makeDisplayOperationWithUserInfo(const OBDictionary& userInfo) {
    record("-[PushNotificationDisplayOperation initWithNotificationUserInfo:]", {OBValue(userInfo)});
    return makeByName(kDisplayClass, "initWithNotificationUserInfo:", {OBValue(userInfo)});
}

bool PushServiceSeams::displayOperationRequiresClientIdentifier(OBObject* operation, const OBDictionary& userInfo) {
    if (operation && obRespondsToSelector(operation, obSel("requiresClientIdentifier")))
        return obSendBoxed(operation, obSel("requiresClientIdentifier")).boolValue();
    Ref<VSRemoteNotification> notification = VSRemoteNotification::initWithNotificationUserInfo(userInfo);
    int64_t action = notification ? notification->actionType() : 0;
    return action == 7 || action == 10 || action == 16 || action < 1 || action > 17;
}

void PushServiceSeams::queueDisplayOperation(OBObject* operation, const OBDictionary& userInfo, VIOperationQueue* queue) {
    if (auto* runnable = dynamic_cast<OBOperation*>(operation); runnable && queue) return queue->addOperation(runnable);
    Ref<VSRemoteNotification> notification = VSRemoteNotification::initWithNotificationUserInfo(userInfo);
    VSDebugLog(2, "PushNotificationController: %@ is not part of this build; dropping: %@", kDisplayClass,
               notification ? notification->description() : std::string("<empty>"));
}

void PushServiceSeams::queueSoundsSyncOperation() {
    record("-[PushNotificationSoundsSyncOperation init]");
    std::lock_guard lock(_soundsSyncLock);
    Ref<OBOperation> last = _lastSoundsSync.lock();
    // One sync at a time: one that has not started yet reads the newest bag anyway, and one under way
    // is followed by the next.
    if (last && !last->isExecuting() && !last->isFinished()) return;
    Ref<OBOperation> sync = makeByName("PushNotificationSoundsSyncOperation", "new", {});
    if (!sync) return;
    if (last && !last->isFinished()) sync->addDependency(last.get());
    _lastSoundsSync = sync.get();
    VIOperationQueue::mainQueue()->addOperation(sync.get());
}

void PushServiceSeams::obRegister(OBRegistry& r) { r.def<PushServiceSeams, ServiceCallRecord>("PushServiceSeams"); }
