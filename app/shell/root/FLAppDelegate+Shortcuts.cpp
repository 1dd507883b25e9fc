// The application delegate's answers to a home-screen shortcut and to an activity the system hands back.
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/shell/activity/FLUserActivityManager.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/store/FLStoreFlowController.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXUserActivity.h"

// The book shortcuts the shortcut controller installs are the ones answered here.
static_assert(FLAppDelegate::kShortcutTypeAssetReading == kContinuationActivityReadBookType);

namespace {

// Built on the first call and kept for the run, so the log does not depend on the order in which
// static objects are set up.
const Ref<OBLog>& shortcutLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "shortcuts");
    return log;
}

}  // namespace

// The answer goes to the handler before this method returns, refusals included. An empty handler
// is allowed, and the shortcut is still performed.
void FLAppDelegate::application_performActionForShortcutItem_completionHandler(UXApplication*, UXApplicationShortcutItem* item,
                                                                              std::function<void(bool)> completion) {
    const bool taken = performShortcutItem(item);
    if (completion) completion(taken);
}

// True means that the store search or the book was handed to its presenter, not that it is already
// on screen. The checks run from the item to the library to the presenter, so an unknown book
// never reaches the book flow.
bool FLAppDelegate::performShortcutItem(UXApplicationShortcutItem* item) {
    if (!item) return false;
    if (item->type() == kShortcutTypeOpenStoreSearch) {
        // The cast gives null both for no presenter and for a presenter of another kind; either
        // way the shortcut counts as not taken.
        auto* store = dynamic_cast<FLStoreFlowController*>(_storePresenter().get());
        if (!store) return false;
        Ref<BCTransaction> transaction = newShowURLTransaction();
        store->showStoreSearchWithTransaction(transaction.get());
        return true;
    }
    if (item->type() != kShortcutTypeAssetReading) {
        shortcutLog()->error("a shortcut of the unknown type %s does nothing", item->type().c_str());
        return false;
    }
    // Outside data: the identifier only ever names a book of the library.
    std::optional<std::string> assetID = FLUserActivityManager::libraryKeyInUserInfo(item->userInfo(), kContinuationActivityAssetIDKey);
    // A missing, non-text, empty or overlong identifier ends here. Text such as "../../etc/passwd"
    // gets through and is stopped by the library lookup below, because no book has that
    // identifier.
    if (!assetID) {
        shortcutLog()->error("a book's shortcut names no book");
        return false;
    }
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (!library || !library->libraryAssetOnMainQueueWithAssetID(*assetID)) {
        shortcutLog()->error("the shortcut's book %s is not in the library", assetID->c_str());
        return false;
    }
    auto* books = dynamic_cast<FLBookFlowController*>(_bookPresenter().get());
    if (!books) return false;
    // The second key is worded as a negative: false there means that autoplay is not held back, so
    // an audiobook may start playing.
    const OBDictionary options{{std::string(FLBookPresentingForceLargeCover), OBValue(true)},
                               {std::string(DXAudiobookOptionsShouldNotAutoplayKey), OBValue(false)}};
    // No location is given, so the shortcut asks for the book and not for a place in it.
    books->showAssetWithTransaction_assetID_location_options_completion(newShowAssetTransaction(), *assetID, nullptr, options, nullptr);
    return true;
}

bool FLAppDelegate::application_willContinueUserActivityWithType(UXApplication*, const std::string& type) {
    return FLUserActivityManager::sharedInstance()->willContinueActivityWithType(type);
}

bool FLAppDelegate::application_continueUserActivity_restorationHandler(UXApplication*, UXUserActivity* activity,
                                                                        std::function<void(const OBArray&)>) {
    // The restoration handler is left unnamed and is never called; the manager's answer is the
    // whole result.
    return FLUserActivityManager::sharedInstance()->continueActivity(activity);
}

// Called by the delegate's own registration, once the class is defined.
void FLAppDelegate::registerShortcuts(OBRegistry& r) {
    using C = FLAppDelegate;
    // A selector has one colon for each argument: three colons here go with the three parameters
    // of the first method. The compiler does not compare the text with the method, so both must
    // change together.
    r.extend<C>()
        .exposed("application:performActionForShortcutItem:completionHandler:", &C::application_performActionForShortcutItem_completionHandler)
        .exposed("application:willContinueUserActivityWithType:", &C::application_willContinueUserActivityWithType)
        .exposed("application:continueUserActivity:restorationHandler:", &C::application_continueUserActivity_restorationHandler);
}
