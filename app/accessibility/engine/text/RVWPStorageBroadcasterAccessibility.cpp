// Every change of a storage first drops the character positions its attachments
// cached, so an observer that asks for them after the change finds them afresh.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

namespace {

OBClass* category = nullptr;

void broadcast(OBObject* self, OBSel sel, RVWPStorage* storage, OBRange range, int64_t delta, int32_t kind) {
    if (OBObject* cast = rvaxTextCast("RVWPStorageAccessibility", storage)) {
        std::function<void(OBObject*, uint64_t, bool*)> drop = [](OBObject* attachment, uint64_t, bool*) {
            obSend<void>(attachment, obSel("rvaxParentStorageWasUpdated"));
        };
        obSend<void>(cast, obSel("rvaxEnumerateAttachmentsUsingBlock:"), drop);
        obSend<void>(cast, obSel("rvaxEnumerateFootnoteReferenceAttachmentsUsingBlock:"), drop);
    }
    RVAccessibilitySuper(category, self, sel, storage, range, delta, kind);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPStorageBroadcasterAccessibility);

void obRegisterRVWPStorageBroadcasterAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPStorageBroadcasterAccessibility", "RVWPStorageBroadcaster");
    d.method("broadcastStorage:didChangeRange:delta:broadcastKind:", &broadcast);
    category = d.categoryClass();
}
