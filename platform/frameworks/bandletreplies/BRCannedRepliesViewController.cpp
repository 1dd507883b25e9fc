/*
 * Ties a canned-replies screen to the store of one category. Reads and writes go through store(),
 * which asks category() once and keeps the store it got, so a category that changes later has no
 * effect.
 */
#include "BRCannedRepliesViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/bandletreplies/BRCannedRepliesStore.h"

OB_REGISTERS(BRCannedRepliesViewController);

BRCannedRepliesViewController::~BRCannedRepliesViewController() = default;

// Sent through the runtime and not called directly, so a subclass that answers `category` is
// reached; impl_category with its 0 is the fallback.
int64_t BRCannedRepliesViewController::category() {
    static const OBSel sel = obSel("category");
    return obSend<int64_t>(this, sel);
}

// Made on first use, for the category the controller answers then.
BRCannedRepliesStore* BRCannedRepliesViewController::store() {
    if (!_store) _store = BRCannedRepliesStore::makeWithCategory(category());
    return _store.get();
}

std::vector<std::string> BRCannedRepliesViewController::replies() { return store()->repliesForLanguage(std::nullopt); }

bool BRCannedRepliesViewController::setReplies(const std::vector<std::string>& replies) {
    return store()->setReplies_forLanguage(replies, std::nullopt);
}

void BRCannedRepliesViewController::obRegister(OBRegistry& r) {
    r.def<BRCannedRepliesViewController, UXViewController>("BRCannedRepliesViewController")
        .dispatched("category", &BRCannedRepliesViewController::impl_category)
        .exposed("replies", &BRCannedRepliesViewController::replies);
}
