/*
 * Connects the store's web pages with the app: pages call the methods here under script names, and
 * library, purchase and appearance notifications flow back. Lookups go to the shared store
 * controller, while purchases and downloads pass to the base class. Notifications are received
 * through weak references, and library and appearance changes become page events sent from the
 * main queue. Observation of purchases is counted, so start and stop calls must be balanced;
 * make() starts it once and the destructor stops it once.
 */
#include "FLScriptInterface.h"

#include "FLBookScriptObject.h"
#include "FLStoreController.h"

#include "app/mediacore/base/VXScriptDictionary.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/script/ScriptContext.h"

OB_REGISTERS(FLScriptInterface);

namespace {
// The open book's appearance changed (posted by the reader).
constexpr std::string_view kAppearanceDidChange = "DXAssetAppearanceDidChangeNotification";

// Pairs each selector with the name a page uses, as in foContainsDavuIDs: and containsDavuIDs.
// Keys are compared whole, so the trailing colon of a method with an argument has to be there.
constexpr std::pair<std::string_view, std::string_view> kScriptNames[] = {
    {"foBookWithDavuId:", "bookWithDavuId"},
    {"foContainsDavuIDs:", "containsDavuIDs"},
    {"foAddPurchaseWithInfo:", "buyAction"},
    {"foAddExternalDownloads:", "addExternalDownloads"},
    {"foClientVersion", "clientVersion"},
    {"openURL:", "openURL"},
    {"foPrePurchaseNotification:", "performPurchaseAnimation"},
};
}  // namespace

// The queue exists before any counting begins, because start, stop and observationCount all run
// their work on it.
FLScriptInterface::FLScriptInterface() : _observationQueue(obDispatchQueueCreate("PurchaseObservationQueue")) {}

Ref<FLScriptInterface> FLScriptInterface::make() {
    Ref<FLScriptInterface> interface = adopt(new FLScriptInterface());
    // This is the start that the destructor's stop balances.
    interface->startObservingPurchaseNotifications();
    // The notification center keeps the blocks; a strong reference in them would keep this object
    // alive, and the destructor that removes them would never run.
    Weak<FLScriptInterface> weak(interface.get());
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    interface->_observations.push_back(center->addObserverForName_object_queue_usingBlock(
        FLLibraryDidChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<FLScriptInterface> self = weak.lock()) self->libraryBooksDidChange(note);
        }));
    interface->_observations.push_back(
        center->addObserverForName_object_queue_usingBlock(kAppearanceDidChange, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<FLScriptInterface> self = weak.lock()) self->appearanceDidChange(note);
        }));
    return interface;
}

FLScriptInterface::~FLScriptInterface() {
    // The center knows these observers just by their tokens, so each token kept by make() is
    // handed back here.
    for (const Ref<OBObject>& token : _observations) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    stopObservingPurchaseNotifications();
}

// --- Script methods ------------------------------------------------------------------------------------

Ref<FLBookScriptObject> FLScriptInterface::foBookWithDavuId(const OBValue& storeID) {
    Ref<FLStoreController> store = FLStoreController::sharedStoreController();
    // Without a shared store controller the page gets null, the same as having no book object.
    return store ? store->melodexBookForDavuId(storeID) : nullptr;
}

// Reads a page's list, which can be a live script array or an already converted one, into item
// identifiers. A value that is neither gives an empty list.
std::vector<uint64_t> FLScriptInterface::itemIdentifiersFromList(const OBValue& list) {
    auto* script = dynamic_cast<WebViewScriptObject*>(list.object().get());
    std::vector<uint64_t> identifiers;
    // A script array is read by index without asking for its length, so the fixed limit bounds the
    // loop whatever the page passes in; entries beyond it are ignored.
    for (uint32_t i = 0; i < FLScriptInterfaceMaximumLookups; ++i) {
        OBValue value;
        if (script)
            value = script->webScriptValueAtIndex(i);
        else if (list.isArray() && i < list.array().size())
            value = list.array()[i];
        const uint64_t identifier = VSGetItemIdentifierFromValue(value);
        // Zero means no identifier and ends the list, so entries that read as 5, 0 and 7 give only
        // 5. This is also how the loop stops after the last element.
        if (identifier == 0) break;
        identifiers.push_back(identifier);
    }
    return identifiers;
}

Ref<VXScriptDictionary> FLScriptInterface::foContainsDavuIDs(const OBValue& identifiers) {
    Ref<FLStoreController> store = FLStoreController::sharedStoreController();
    // No store controller gives null, which differs from the dictionary returned when the lookup
    // could be made.
    if (!store) return nullptr;
    FLStoreIDSet storeIDs;
    // The store looks books up by text, so each number is written back in decimal form.
    for (uint64_t identifier : itemIdentifiersFromList(identifiers)) storeIDs.insert(std::to_string(identifier));
    return VXScriptDictionary::makeWithDictionary(store->melodexBooksForDavuIds(storeIDs));
}

void FLScriptInterface::foAddPurchaseWithInfo(const OBValue& info) {
    // The copied context is owned here and must be released after use. Holding it keeps the page's
    // script context alive while the base class handles the purchase; with no context there is
    // nothing to release and the request is dropped.
    ScriptGlobalContextRef context = copyJavaScriptContext();
    if (!context) return;
    addPurchaseWithInfo(info);
    ScriptGlobalContextRelease(context);
}

void FLScriptInterface::foAddExternalDownloads(const OBValue& downloads) {
    // Follows the same pattern as foAddPurchaseWithInfo: the context is held for the length of the
    // call and released once, on the path where it was obtained.
    ScriptGlobalContextRef context = copyJavaScriptContext();
    if (!context) return;
    addExternalDownloads(downloads);
    ScriptGlobalContextRelease(context);
}

std::string FLScriptInterface::foClientVersion() {
    return OBBundle::mainBundle()->objectForInfoDictionaryKey(OBBundleShortVersionStringKey).stringValue();
}

// The page asks for its buy animation; the app runs none.
void FLScriptInterface::foPrePurchaseNotification(const OBValue&) {}

OBValue FLScriptInterface::webScriptNameForSelector(const std::string& selector) {
    // The table is searched before the base class is asked, so a name given here wins over the
    // base's name for the same selector.
    for (const auto& [sel, name] : kScriptNames)
        if (sel == selector) return OBValue(std::string(name));
    std::string base = VUScriptInterface::scriptNameForSelector(selector);
    // The base reports an unknown selector as empty text; it is turned into an empty value, so
    // callers can tell that there is no script name.
    return base.empty() ? OBValue() : OBValue(std::move(base));
}

// --- Other operations ------------------------------------------------------------------------------------

bool FLScriptInterface::screenReaderRunning() { return UXAccessibilityStatus::isScreenReaderRunning(); }

// Asks the appearance delegate for the theme's name, with this object as the sender. The answer is
// passed on unchanged, and it is empty when there is no delegate or it lacks the method.
OBValue FLScriptInterface::readingMode() {
    static const OBSel sel = obSel("currentThemeNameForSender:");
    Ref<OBObject> delegate = appearanceDelegate();
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return OBValue();
    return obSendBoxed(delegate.get(), sel, OBArray{OBValue(Ref<OBObject>(this))});
}

void FLScriptInterface::performPurchaseAnimationForIdentifier_style(const OBValue& elementIdentifier, const std::string& style) {
    // Only the style that maps to 0 goes on to foPrePurchaseNotification; other styles end here.
    if (purchaseAnimationStyleFromString(style) != 0) return;
    // A strong reference, unlike the weak ones in the observers: the block runs once and is then
    // dropped, so it can keep the object alive until then without a lasting cycle.
    Ref<FLScriptInterface> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, elementIdentifier] { self->foPrePurchaseNotification(elementIdentifier); });
}

// Counts its callers and registers the two purchase observers for the first one only. After make()
// the count is 1; a second start raises it to 2 without new observers, so a purchase is still
// handled once.
void FLScriptInterface::startObservingPurchaseNotifications() {
    Weak<FLScriptInterface> weak(this);
    // The call waits for the block, so the observers are in place on return. Changing the count
    // and the tokens on one queue keeps them in step when start and stop come from different
    // threads.
    obDispatchSync(_observationQueue.get(), [&] {
        if (_observationCount == 0) {
            OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
            _purchaseObservations.push_back(center->addObserverForName_object_queue_usingBlock(
                VUPurchaseFinishedNotification, nullptr, nullptr, [weak](OBNotification* note) {
                    if (Ref<FLScriptInterface> self = weak.lock()) self->purchaseSuccessfulNotification(note);
                }));
            _purchaseObservations.push_back(center->addObserverForName_object_queue_usingBlock(
                VUPurchaseFailedNotification, nullptr, nullptr, [weak](OBNotification* note) {
                    if (Ref<FLScriptInterface> self = weak.lock()) self->purchaseFailedNotification(note);
                }));
        }
        ++_observationCount;
    });
}

void FLScriptInterface::stopObservingPurchaseNotifications() {
    obDispatchSync(_observationQueue.get(), [&] {
        // An extra stop is ignored, so the count can't go below zero and make a later start skip
        // its registration.
        if (_observationCount <= 0) return;
        // While other callers remain, the observers stay: from 2 the count drops to 1 and nothing
        // is removed, and the next stop reaches 0 and removes both.
        if (--_observationCount > 0) return;
        for (const Ref<OBObject>& token : _purchaseObservations) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        // Emptied so that the next start begins with a fresh list and old tokens are not removed a
        // second time.
        _purchaseObservations.clear();
    });
}

int32_t FLScriptInterface::observationCount() const {
    int32_t count = 0;
    // Reading on the same queue means the value is never seen halfway through a start or stop; the
    // synchronous call makes it fine to write to a local variable.
    obDispatchSync(_observationQueue.get(), [&] { count = _observationCount; });
    return count;
}

Ref<OBURL> FLScriptInterface::_artworkURLForElement(const OBValue& element) const {
    const OBValue& url = element["artworkURL"];
    // A missing or non-text entry gives null, so the parser is handed text only.
    return url.isString() ? OBURL::URLWithString(url.string()) : nullptr;
}

void FLScriptInterface::libraryBooksDidChange(OBNotification*) {
    Ref<FLScriptInterface> self(this);
    // The observer was registered without a queue, so the handler moves to the main queue itself
    // before touching the page. The event carries no details; a page has to look its books up
    // again.
    obDispatchAsync(obDispatchGetMainQueue(), [self] { self->dispatchEvent_forName(OBValue(), "bookschanged"); });
}

void FLScriptInterface::appearanceDidChange(OBNotification*) {
    Ref<FLScriptInterface> self(this);
    // The reading mode is asked for inside the block, so the page gets the theme in force when the
    // event is sent, not when the notification was posted.
    obDispatchAsync(obDispatchGetMainQueue(), [self] { self->dispatchEvent_forName(self->readingMode(), "readingmodechanged"); });
}

// The selectors listed here are the ones that by-name calls use, so renaming one also means
// changing its key in kScriptNames. The name lookup is a class method and can be asked without an
// instance.
void FLScriptInterface::obRegister(OBRegistry& r) {
    r.def<FLScriptInterface, VUScriptInterface>("FLScriptInterface")
        .ivar("observationQueue", &FLScriptInterface::_observationQueue)
        .ivar("observationCount", &FLScriptInterface::_observationCount)
        .exposed("foBookWithDavuId:", &FLScriptInterface::foBookWithDavuId)
        .exposed("foContainsDavuIDs:", &FLScriptInterface::foContainsDavuIDs)
        .exposed("foAddPurchaseWithInfo:", &FLScriptInterface::foAddPurchaseWithInfo)
        .exposed("foAddExternalDownloads:", &FLScriptInterface::foAddExternalDownloads)
        .exposed("foClientVersion", &FLScriptInterface::foClientVersion)
        .exposed("foPrePurchaseNotification:", &FLScriptInterface::foPrePurchaseNotification)
        .exposed("screenReaderRunning", &FLScriptInterface::screenReaderRunning)
        .exposed("readingMode", &FLScriptInterface::readingMode)
        .exposed("performPurchaseAnimationForIdentifier:style:", &FLScriptInterface::performPurchaseAnimationForIdentifier_style)
        .exposed("startObservingPurchaseNotifications", &FLScriptInterface::startObservingPurchaseNotifications)
        .exposed("stopObservingPurchaseNotifications", &FLScriptInterface::stopObservingPurchaseNotifications)
        .exposed("purchaseSuccessfulNotification:", &FLScriptInterface::purchaseSuccessfulNotification)
        .exposed("purchaseFailedNotification:", &FLScriptInterface::purchaseFailedNotification)
        .exposed("libraryBooksDidChange:", &FLScriptInterface::libraryBooksDidChange)
        .exposed("appearanceDidChange:", &FLScriptInterface::appearanceDidChange)
        .exposed("appearanceDelegate", &FLScriptInterface::appearanceDelegate)
        .exposed("setAppearanceDelegate:", &FLScriptInterface::setAppearanceDelegate)
        .exposed("_artworkURLForElement:", &FLScriptInterface::_artworkURLForElement)
        .classMethod("webScriptNameForSelector:", &FLScriptInterface::webScriptNameForSelector);
}
