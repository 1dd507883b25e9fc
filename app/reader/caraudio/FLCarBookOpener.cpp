/*
 * Finds the object that can present books and hands it an asset to open, sending each message by
 * name and only to a target that answers it. A missing link in that chain, such as no window yet,
 * ends as an empty value instead of a failed call. showAsset ties the steps together: presenter
 * first, then a transaction from the delegate, then the request itself.
 */
#include "FLCarBookOpener.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"

namespace {

// A null target is allowed, so lookups can be chained without a check after each one.
OBValue sendIfAnswered(OBObject* target, std::string_view selector, std::vector<OBValue> arguments = {}) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel, std::move(arguments)) : OBValue();
}

const OBLog& openerLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "caraudio");
    return *log;
}

}  // namespace

// The pointer is borrowed: callers that use it later, from a queued block, take a Ref first.
OBObject* FLCarBookOpener::appDelegate() {
    UXApplication* app = UXApplication::sharedApplication();
    return app ? app->delegateObject() : nullptr;
}

// Without an application object the answer is false, so callers then add the background options.
bool FLCarBookOpener::applicationIsActive() {
    UXApplication* app = UXApplication::sharedApplication();
    return app && app->applicationState() == UXApplicationStateActive;
}

Ref<OBObject> FLCarBookOpener::bookPresenter(OBObject* delegate) {
    // The delegate's own presenter wins; the walk through window and root controller is the
    // fallback.
    if (Ref<OBObject> presenter = sendIfAnswered(delegate, "bookPresenter").object()) return presenter;
    Ref<OBObject> window = sendIfAnswered(delegate, "window").object();
    Ref<OBObject> root = sendIfAnswered(window.get(), "rootViewController").object();
    return sendIfAnswered(root.get(), "bookPresenter").object();
}

bool FLCarBookOpener::showAsset(OBObject* delegate, const std::string& assetID, Ref<OBObject> location, OBDictionary options, Opened opened) {
    Ref<OBObject> presenter = bookPresenter(delegate);
    if (!presenter) return false;
    Ref<OBObject> transaction = sendIfAnswered(delegate, "newShowAssetTransaction").object();
    // The user transaction runs its cancel blocks if a newer one cancels it before the book opens.
    static const OBSel whenCancelled = obSel("whenCancelled:");
    if (transaction && obRespondsToSelector(transaction.get(), whenCancelled))
        obSend<void>(transaction.get(), whenCancelled,
                     std::function<void()>([assetID] { openerLog().info("playback tx cancelled %@", assetID); }));
    // A delegate that gives no transaction does not stop the open: the presenter gets a null one.
    // Likewise an empty callback is passed as an empty value.
    sendIfAnswered(presenter.get(), "showAssetWithTransaction:assetID:location:options:completion:",
                   {OBValue(transaction), OBValue(assetID), OBValue(std::move(location)), OBValue(std::move(options)),
                    opened ? OBValue(Ref<OBObject>(OBBlock::make(std::move(opened)))) : OBValue()});
    return true;
}

void FLCarBookOpener::addBackgroundOptions(OBDictionary& options) {
    for (const char* key : {"FLBookPresentWithoutAnimations", "FLBookPresentingForceOpenBeforeWelcomeCompleted",
                            "DXAudiobookOptionsShouldBeginPlaybackInBackground"})
        options.set(key, OBValue(true));
}
