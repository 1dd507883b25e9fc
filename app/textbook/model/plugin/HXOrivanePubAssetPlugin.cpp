/*
 * Runs the textbook plug-in as one process-wide object that describes books, builds their view
 * controllers and tracks which book and proof are current. Opening by URL first finds an asset
 * record, then gets a description from the one-entry cache or from disk, checks the required
 * version, and finally builds a controller for the current proof or for the book. The controller
 * reports back through willOpenBook, willCloseBook and didCloseBook, which maintain the current
 * book that other lookups start from. The caches, current book, current proof and annotation
 * provider are shared state guarded by the plug-in's lock. Classes above this library are reached
 * by name and selector, so an absent class or method yields null.
 */
#include "HXOrivanePubAssetPlugin.h"

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXAssetHelper.h"
#include "app/textbook/model/plugin/HXBookCoverDescription.h"
#include "app/textbook/model/plugin/HXDXHelper.h"
#include "app/textbook/model/plugin/HXPerformanceRegressionLogger.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUFlushingManager.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

OB_REGISTERS(HXOrivanePubAssetPlugin);

namespace {

std::string lowercased(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A null URL gives the empty key. The cover lookups may search with it, but they return before
// storing anything for a null URL.
std::string keyOf(OBURL* url) { return url ? url->absoluteString() : std::string(); }

Ref<OBURL> urlOfAsset(OBObject* asset) {
    // Null when the object does not offer the asset protocol, so callers can pass the result of a
    // failed lookup straight in.
    DXAssetProtocol* record = DXAssetProtocol::of(asset);
    return record ? record->url() : nullptr;
}

// Two null URLs do not count as equal; otherwise a proof without a URL would match a request
// without one.
bool sameURL(OBURL* a, OBURL* b) { return a && b && a->absoluteString() == b->absoluteString(); }

// Both paths non-empty and equal once one trailing "/" is dropped from each.
bool samePath(OBURL* a, OBURL* b) {
    std::string first = a ? a->path() : std::string(), second = b ? b->path() : std::string();
    if (first.empty() || second.empty()) return false;
    // For example, "/Books/A.epub/" and "/Books/A.epub" match, but "/Books/A.epub//" keeps one
    // slash and does not match the bare path.
    if (first.back() == '/') first.pop_back();
    if (second.back() == '/') second.pop_back();
    return first == second;
}

// An answer without arguments is boxed, so a getter may hand out its object held or not.
Ref<OBObject> sendTo(OBObject* object, const char* selector, auto... args) {
    const OBSel sel = obSel(selector);
    // Null targets and unanswered selectors both give null, which lets callers chain several
    // lookups without checking each step.
    if (!object || !obRespondsToSelector(object, sel)) return nullptr;
    if constexpr (sizeof...(args) == 0) return obSendBoxed(object, sel).object();
    else return obSend<Ref<OBObject>>(object, sel, args...);
}

// A new object of a class above this library ("HXBookViewController", "HXProofingHelper"…), made by name.
Ref<OBObject> makeByName(const char* className, const char* initializer, auto... args) {
    OBClass* cls = obClassNamed(className);
    // The class may not be present in the process; callers then get null instead of an object.
    if (!cls) return {};
    Ref<OBObject> made = cls->makeInstance();
    const OBSel sel = obSel(initializer);
    // The initializer's own result is ignored; the instance made above is what the caller
    // receives.
    if (made && obRespondsToSelector(made.get(), sel)) obSend<void>(made.get(), sel, args...);
    return made;
}

// The performance logger runs the block only while performance logging is on.
void logEvent(const char* event, OBURL* url) {
    // The block captures this reference, so the URL stays alive for as long as the block does.
    Ref<OBURL> held(url);
    HXPerformanceRegressionLogger::logEventWithBlock([event, held](OBObject* shared) {
        static_cast<HXPerformanceRegressionLogger*>(shared)->logEvent_forAsset(event, held ? held->absoluteString() : std::string());
    });
}

}  // namespace

HXOrivanePubAssetPlugin* HXOrivanePubAssetPlugin::sharedPlugin() {
    static std::atomic<HXOrivanePubAssetPlugin*> instance{nullptr};
    static std::mutex classLock;
    // Fast path without the mutex: the acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees the finished object.
    if (HXOrivanePubAssetPlugin* made = instance.load(std::memory_order_acquire)) return made;
    std::lock_guard hold(classLock);
    // Checked again under the mutex, since another thread may have created the instance between
    // the first load and getting the lock.
    if (!instance.load()) {
        // Lives for the whole process.
        HXOrivanePubAssetPlugin* made = adopt(new HXOrivanePubAssetPlugin()).leak();
        if (!made) RVU_ASSERT_FAILURE("+[HXOrivanePubAssetPlugin sharedPlugin]", "Couldn't create singleton instance of %@",
                                      std::string("HXOrivanePubAssetPlugin"));
        instance.store(made, std::memory_order_release);
    }
    return instance.load();
}

// Runs inside sharedPlugin, with its mutex held and the pointer not yet stored. Nothing called
// from here may ask for sharedPlugin on the same thread, because that mutex is not recursive.
HXOrivanePubAssetPlugin::HXOrivanePubAssetPlugin() {
    RVKApplicationDelegate::setSurrogateDelegate(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Delivery is by selector, so the names given here must stay in step with those exposed in
    // obRegister. The observers are not removed, as the instance lives as long as the process.
    center->addObserver_selector_name_object(this, obSel("didReceiveMemoryWarning:"),
                                             UXApplicationDidReceiveMemoryWarningNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("didEnterBackground:"), UXApplicationDidEnterBackgroundNotification,
                                             nullptr);
}

std::string HXOrivanePubAssetPlugin::associatedAssetType() { return std::string(HXAssetTextbookType); }

bool HXOrivanePubAssetPlugin::supportsAssetAtURL_quickCheck(OBURL* url, bool quickCheck) {
    if (!url) return false;
    if (quickCheck) {
        // The quick check judges by extension alone, ignoring case: "Book.EPUB" passes even if
        // nothing exists at that path. The full check below needs an actual asset record.
        const std::string extension = lowercased(url->pathExtension());
        return extension == "folians" || extension == "epub";
    }
    return bool(assetInfoForURL(url));
}

// Null when there is no current proof or when it has no asset to give.
Ref<OBObject> HXOrivanePubAssetPlugin::proofAsset() const { return sendTo(currentProof().get(), "asset"); }

Ref<OBObject> HXOrivanePubAssetPlugin::assetInfoForURL(OBURL* url) {
    Ref<OBObject> proofRecord = proofAsset();
    // The current proof's own record takes precedence over a description read for the same URL.
    // Only an exact URL match counts here, whereas proofForURL also accepts an equal path.
    if (proofRecord && sameURL(urlOfAsset(proofRecord.get()).get(), url)) return proofRecord;
    Ref<HXBookDescription> description = descriptionForURL(url);
    return description ? description->asset() : nullptr;
}

Ref<OBObject> HXOrivanePubAssetPlugin::proofForURL(OBURL* url) const {
    Ref<OBObject> proof = currentProof();
    if (!proof) return {};
    Ref<OBURL> proofURL = urlOfAsset(sendTo(proof.get(), "asset").get());
    // The conditional covers the whole "or": either match returns the proof. The path comparison
    // lets URLs that differ just in a trailing slash find it.
    return sameURL(proofURL.get(), url) || samePath(proofURL.get(), url) ? proof : nullptr;
}

Ref<OBObject> HXOrivanePubAssetPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary& options) {
    logEvent("helperForURL", url);
    // The proof is tried first, because its URL could also pass the extension check and would then
    // get an ordinary book helper. The options are used only for that ordinary helper.
    if (Ref<OBObject> proof = proofForURL(url)) return HXDXHelper::makeWithProofingHelper(proof);
    if (supportsAssetAtURL_quickCheck(url, true)) return HXDXHelper::makeWithURL_withOptions(Ref<OBURL>(url), options);
    return {};
}

Ref<OBObject> HXOrivanePubAssetPlugin::proofingHelperForMetadata(const OBDictionary& metadata) {
    return makeByName("HXProofingHelper", "initWithMetadata:", metadata);
}

Ref<OBObject> HXOrivanePubAssetPlugin::sharedAnnotationProvider() {
    // Held across both the check and the creation, so two threads asking at once share one
    // provider.
    std::lock_guard hold(lock());
    if (!_annotationProvider) {
        Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithUbiquityEnabled(false);
        // Loaded before it is stored, so callers do not receive a provider whose store has yet to
        // be loaded. If creation fails, null is stored and the next call tries again.
        if (provider) provider->loadGraphstore();
        _annotationProvider = provider;
    }
    return _annotationProvider;
}

void HXOrivanePubAssetPlugin::setSharedAnnotationProvider(Ref<OBObject> provider) {
    std::lock_guard hold(lock());
    // Setting null makes the next sharedAnnotationProvider call create the default provider again.
    _annotationProvider = std::move(provider);
}

Ref<OBObject> HXOrivanePubAssetPlugin::assetHelperForAsset(OBObject* asset) {
    Ref<OBObject> proofRecord = proofAsset();
    // An asset at the proof's URL gets a helper backed by the proof; other assets get one built
    // from the two cached descriptions.
    if (proofRecord && sameURL(urlOfAsset(proofRecord.get()).get(), urlOfAsset(asset).get()))
        return HXAssetHelper::makeWithProofingHelper(currentProof());
    return HXAssetHelper::makeWithBookDescription_bookCoverDescription(descriptionForAsset(asset), coverDescriptionForAsset(asset));
}

Ref<OBObject> HXOrivanePubAssetPlugin::viewControllerForBook(HXBookDescription* description) {
    Ref<OBObject> controller = makeByName("HXBookViewController", "initWithBookDescription:", static_cast<OBObject*>(description));
    Ref<OBObject> proof = currentProof();
    // Controller and proof are linked in both directions: the controller learns its proof, and the
    // proof reports progress to the controller. Each link is skipped when the receiver lacks the
    // selector.
    if (controller && proof) {
        static const OBSel setProofSel = obSel("setProofingHelper:"), delegateSel = obSel("setProgressDelegate:");
        if (obRespondsToSelector(controller.get(), setProofSel)) obSend<void>(controller.get(), setProofSel, proof.get());
        if (obRespondsToSelector(proof.get(), delegateSel)) obSend<void>(proof.get(), delegateSel, controller.get());
    }
    return controller;
}

Ref<OBObject> HXOrivanePubAssetPlugin::viewControllerForProof(OBObject* proof) {
    if (!isDeviceSupported()) return {};
    Ref<OBObject> controller = makeByName("HXBookViewController", "initWithBookProofingHelper:", proof);
    static const OBSel delegateSel = obSel("setProgressDelegate:");
    // The progress delegate is set on the current proof; when viewControllerForAsset_options calls
    // this, that is the same object as the argument.
    Ref<OBObject> current = currentProof();
    if (current && obRespondsToSelector(current.get(), delegateSel)) obSend<void>(current.get(), delegateSel, controller.get());
    return controller;
}

Ref<OBObject> HXOrivanePubAssetPlugin::viewControllerForAsset_options(OBObject* asset, const OBDictionary&) {
    if (!isDeviceSupported()) return {};
    logEvent("viewControllerForAsset", urlOfAsset(asset).get());
    Ref<OBObject> proof = currentProof();
    // The asset is wrapped as an HXAsset before comparing, so records of another class can be
    // matched against the proof's asset.
    if (proof && HXAsset::asset_isSameAsAsset(sendTo(proof.get(), "asset").get(), HXAsset::assetWithAsset(asset).get()))
        return viewControllerForProof(proof.get());
    return viewControllerForBook(descriptionForAsset(asset).get());
}

void HXOrivanePubAssetPlugin::showAlert(std::string_view title, std::string_view message) {
    // Title and message are looked up as localization keys, so changing the English text at a call
    // site also changes the key.
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        HXLocalizedString(title), HXLocalizedString(message), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("OK"), UXAlertActionStyleCancel).get());
    presentAlertController_animated(alert.get(), true);
}

void HXOrivanePubAssetPlugin::presentAlertController_animated(OBObject* alert, bool animated) {
    Ref<OBObject> main = sendTo(DXAssetEngine::appInfoMgr().get(), "mainViewController");
    auto* presenter = dynamic_cast<UXViewController*>(main.get());
    auto* controller = dynamic_cast<UXViewController*>(alert);
    // Nothing is presented if the app has no main view controller or the alert is not a view
    // controller; the alert is then dropped silently.
    if (presenter && controller) presenter->presentViewController_animated_completion(controller, animated, {});
}

Ref<OBObject> HXOrivanePubAssetPlugin::helper_viewControllerForURL_options_error(OBObject*, OBURL* url,
                                                                                 const OBDictionary& options,
                                                                                 Ref<OBError>* error) {
    // Built up front because both error exits below attach the same URL.
    const OBDictionary userInfo{{std::string(AssetEngineErrorAssetURLUserInfoKey), OBValue(Ref<OBURL>(url))}};
    if (!isDeviceSupported()) {
        // Callers can tell this case by its code: 1004 is an unsupported device, while 1000
        // further down means no controller could be made.
        if (error) *error = OBError::make(std::string(AssetEngineErrorDomain), 1004, userInfo);
        showAlert("Device not supported", "This document can only be experienced on Slabet.");
        return {};
    }
    Ref<OBObject> asset = assetInfoForURL(url);
    if (!asset) return {};
    Ref<HXBookDescription> description = descriptionForAsset(asset.get());
    Ref<OBObject> controller;
    if (description) {
        const OBValue* preorder = options.find(DXHelperNumberIsPreorderKey);
        // Written on each open, even when the option is absent, because the description may come
        // from the cache and still carry the flag of an earlier open.
        description->setIsPreorderBook(preorder && preorder->boolValue());
        const std::string required = description->requiredVersion();
        // The leading number of the string is compared: "2.2" is not above 2.2 and opens, "2.3" is
        // refused, and "2.2.1" reads as 2.2 and opens. Text without a leading number reads as 0
        // and opens. An empty string means no requirement.
        if (!required.empty() && std::strtod(required.c_str(), nullptr) > HXOrivanePubHighestRequiredVersion) {
            showAlert("New Features", "This book has new interactive features. To open it, you’ll need to update Folians.");
        } else {
            // Unknown content is a warning only: the alert is shown and the book is still opened,
            // unlike the refusal above.
            if (description->containsUnknownContentVersions())
                showAlert("New Features",
                          "This book has new interactive features. For the best reading experience, you’ll need to update "
                          "Folians.");
            // For an ordinary book this looks the description up again, normally finding the
            // cached object that just received the preorder flag.
            controller = viewControllerForAsset_options(asset.get(), {});
        }
    }
    // Also reached after the version refusal, so the caller gets an error in addition to the alert
    // the user sees.
    if (!controller && error) *error = OBError::make(std::string(AssetEngineErrorDomain), 1000, userInfo);
    return controller;
}

void HXOrivanePubAssetPlugin::helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                                         DXViewControllerCompletion completion) {
    static const OBSel urlSel = obSel("url");
    // The helper is asked by selector, so any object with a "url" method will do. A missing helper
    // leads to a null URL.
    Ref<OBURL> url = helper && obRespondsToSelector(helper, urlSel) ? obSend<Ref<OBURL>>(helper, urlSel) : nullptr;
    Ref<OBError> error;
    Ref<OBObject> controller = helper_viewControllerForURL_options_error(helper, url.get(), options, &error);
    // The controller is built right here on the calling thread; only the completion is deferred.
    // It runs later on the main queue, on failure too, so callers must not expect it before this
    // method returns. The values are captured by copy, as the locals are gone by then.
    if (completion) obDispatchAsync(obDispatchGetMainQueue(), [completion, controller, error] { completion(controller, error); });
}

Ref<OBObject> HXOrivanePubAssetPlugin::helper_coverImageForURL(OBObject* helper, OBURL* url) {
    Ref<HXDXHelper> bookHelper = obCast<HXDXHelper>(helper);
    // A helper of another class is replaced by one made for the URL, which can itself be null when
    // the extension is not supported.
    if (!bookHelper) bookHelper = obCast<HXDXHelper>(helperForURL_withOptions(url, {}));
    return bookHelper ? bookHelper->helperCoverImage() : nullptr;
}

OBValue HXOrivanePubAssetPlugin::helper_metadataForKey_forURL(OBObject* helper, const std::string& key, OBURL* url) {
    // Our own helper answers for every key; the description below serves other callers and knows
    // only author, title and genre. Another key, or a URL without a description, gives an empty
    // value.
    if (Ref<HXDXHelper> bookHelper = obCast<HXDXHelper>(helper)) return bookHelper->helperMetadataForKey(key);
    Ref<HXBookDescription> description = descriptionForURL(url);
    if (!description) return {};
    if (key == DXHelperStringMetadataAuthorKey) return OBValue(description->bookAuthor());
    if (key == DXHelperStringMetadataTitleKey) return OBValue(description->bookTitle());
    if (key == DXHelperStringMetadataGenreKey) return OBValue(description->genre());
    return {};
}

void HXOrivanePubAssetPlugin::helper_deletePersistentCacheForURL(OBObject*, OBURL* url) {
    if (Ref<HXBookDescription> description = descriptionForURL(url))
        removeContextDirectory(description->contextDirectoryPath());
}

Ref<HXBookDescription> HXOrivanePubAssetPlugin::descriptionForAsset(OBObject* asset) {
    DXAssetProtocol* record = DXAssetProtocol::of(asset);
    if (!record) return nullptr;
    Ref<OBURL> url = record->url();
    // Held from the lookup to the store, so two threads cannot both miss and then replace each
    // other's description.
    std::lock_guard hold(lock());
    if (Ref<HXBookDescription> cached = cachedBookDescriptionForURL(url.get())) {
        // A hit needs the same asset ID as well as the same URL, because another asset may have
        // taken over the location. Such a stale entry is dropped, and the book is described
        // afresh.
        if (DXAssetProtocol* cachedAsset = DXAssetProtocol::of(cached->asset().get());
            cachedAsset && cachedAsset->assetID() == record->assetID())
            return cached;
        uncacheBookDescriptionForURL(url.get());
    }
    // Tested before the cache is cleared, so asking about something that is not a book leaves
    // another book's cached description in place.
    if (!url || !HXIsBookAtPath(url->path())) return nullptr;
    // Keeps the cache to one description. If the new one cannot be made, the cache stays empty.
    clearBookDescriptionCache();
    Ref<HXBookDescription> description = HXBookDescription::descriptionWithAsset(asset);
    if (description) cacheBookDescription_forURL(description, url.get());
    return description;
}

Ref<OBObject> HXOrivanePubAssetPlugin::coverDescriptionForURL(OBURL* url) {
    std::lock_guard hold(lock());
    // The URL alone decides a hit here, as there is no asset ID to compare;
    // coverDescriptionForAsset is stricter about the same entries.
    if (auto found = _coverDescriptions.find(keyOf(url)); found != _coverDescriptions.end()) return found->second;
    if (!url || !HXIsBookAtPath(url->path())) return {};
    // Only one cover is kept: asking for book B after book A drops A's entry, and a later request
    // for A builds it again.
    _coverDescriptions.clear();
    Ref<OBObject> cover = HXBookCoverDescription::descriptionWithURL(Ref<OBURL>(url));
    if (cover) _coverDescriptions[keyOf(url)] = cover;
    return cover;
}

Ref<OBObject> HXOrivanePubAssetPlugin::coverDescriptionForAsset(OBObject* asset) {
    DXAssetProtocol* record = DXAssetProtocol::of(asset);
    if (!record) return {};
    Ref<OBURL> url = record->url();
    std::lock_guard hold(lock());
    if (auto found = _coverDescriptions.find(keyOf(url.get())); found != _coverDescriptions.end()) {
        // An entry that is not an HXBookCoverDescription, or has no asset record, counts as stale
        // and is erased like one with a different asset ID.
        Ref<HXBookCoverDescription> cached = obCast<HXBookCoverDescription>(found->second);
        DXAssetProtocol* cachedAsset = cached ? DXAssetProtocol::of(cached->asset().get()) : nullptr;
        if (cachedAsset && cachedAsset->assetID() == record->assetID()) return found->second;
        _coverDescriptions.erase(found);
    }
    if (!url || !HXIsBookAtPath(url->path())) return {};
    _coverDescriptions.clear();
    // The asset ID is passed along so that the next lookup can compare it with the record's.
    Ref<OBObject> cover = HXBookCoverDescription::descriptionWithURL_assetID(url, record->assetID());
    if (cover) _coverDescriptions[keyOf(url.get())] = cover;
    return cover;
}

void HXOrivanePubAssetPlugin::willOpenBook(OBObject* controller) {
    std::lock_guard hold(lock());
    // A second open is reported, yet the new controller still takes over as the current book.
    if (_currentBook) RVU_ASSERT_FAILURE("-[HXOrivanePubAssetPlugin willOpenBook:]", "There is already a book open.");
    _currentBook = controller;
    // Drops a proof set earlier, so currentProof falls back to the proofing helper of the newly
    // opened book.
    _currentProof = nullptr;
}

void HXOrivanePubAssetPlugin::willCloseBook(OBObject* controller) {
    std::lock_guard hold(lock());
    // A close from a controller that is not the current one is ignored, so a late message from an
    // earlier book cannot clear the book opened after it.
    if (!controller || controller != _currentBook) return;
    Ref<OBObject> description = sendTo(controller, "bookDescription");
    // The cached description goes with the book, so the next open describes it anew. A controller
    // without a description or bundle URL merely skips this step.
    if (auto* book = dynamic_cast<HXBookDescription*>(description.get()))
        if (Ref<OBURL> url = book->bookBundleUrl()) uncacheBookDescriptionForURL(url.get());
    _currentBook = nullptr;
}

void HXOrivanePubAssetPlugin::didCloseBook(OBObject* controller) {
    std::lock_guard hold(lock());
    // Does nothing after a normal willCloseBook, which has already cleared the pointer. It catches
    // a controller that sends only this message, and leaves the description cache alone.
    if (controller && controller == _currentBook) _currentBook = nullptr;
}

Ref<OBObject> HXOrivanePubAssetPlugin::currentBook() const {
    std::lock_guard hold(lock());
    // The reference is taken under the lock, so the caller can keep using the book even if it
    // closes on another thread afterwards.
    return Ref<OBObject>(_currentBook);
}

Ref<OBObject> HXOrivanePubAssetPlugin::currentProof() const {
    std::lock_guard hold(lock());
    // A proof set explicitly wins over the one the open book holds. With neither, the result is
    // null, since sendTo accepts a null book.
    if (_currentProof) return _currentProof;
    return sendTo(_currentBook, "proofingHelper");
}

void HXOrivanePubAssetPlugin::setCurrentProof(Ref<OBObject> proof) {
    std::lock_guard hold(lock());
    // Setting null does not rule out a proof: currentProof then asks the open book for its own.
    _currentProof = std::move(proof);
}

std::string HXOrivanePubAssetPlugin::uniqueIdForURL(OBURL* url) {
    // A null URL and a book for which no hash can be made both give the empty string, so callers
    // must not treat that as a unique ID.
    return url ? HXMD5StringForBookAtPath(url->path()).value_or(std::string()) : std::string();
}

bool HXOrivanePubAssetPlugin::isDeviceSupported() const { return isPad() || isPhone(); }

void HXOrivanePubAssetPlugin::applicationWillResignActive(OBObject*) {
    // Each step accepts null from the one before, so with no open book the chain ends in a null
    // manager and nothing is saved.
    Ref<OBObject> root = sendTo(sendTo(currentBook().get(), "documentViewController").get(), "documentRoot");
    Ref<OBObject> manager = sendTo(root.get(), "userDataManager");
    static const OBSel saveSel = obSel("save:");
    // The manager is given the root's own context, so the pending user data of the open document
    // is what gets saved.
    if (manager && obRespondsToSelector(manager.get(), saveSel)) obSend<void>(manager.get(), saveSel, sendTo(root.get(), "moc").get());
}

void HXOrivanePubAssetPlugin::applicationDidEnterBackground(OBObject*) {
    static const OBSel sel = obSel("didEnterBackground");
    // The flushing manager is told only if it answers the selector. Its counterpart is
    // applicationWillEnterForeground, and the two messages should stay paired.
    if (RVUFlushingManager* flushing = RVUFlushingManager::sharedManager(); obRespondsToSelector(flushing, sel))
        obSend<void>(flushing, sel);
}

void HXOrivanePubAssetPlugin::applicationWillEnterForeground(OBObject*) {
    static const OBSel sel = obSel("willEnterForeground");
    if (RVUFlushingManager* flushing = RVUFlushingManager::sharedManager(); obRespondsToSelector(flushing, sel))
        obSend<void>(flushing, sel);
}

void HXOrivanePubAssetPlugin::applicationDidReceiveMemoryWarning(OBObject*) {
    std::lock_guard hold(lock());
    clearBookDescriptionCache();
}

void HXOrivanePubAssetPlugin::didReceiveMemoryWarning(OBNotification* notification) {
    // Notification entry point, which hands over to the delegate method so that both routes clear
    // the cache in the same way.
    applicationDidReceiveMemoryWarning(notification ? notification->object() : nullptr);
}

// Reached through the notification the constructor subscribes to; applicationDidEnterBackground is
// a separate entry that informs the flushing manager instead.
void HXOrivanePubAssetPlugin::didEnterBackground(OBNotification*) {
    std::lock_guard hold(lock());
    clearBookDescriptionCache();
}

void HXOrivanePubAssetPlugin::obRegister(OBRegistry& r) {
    using C = HXOrivanePubAssetPlugin;
    // Selector strings must match those used with obSel and sendTo, since a mismatch shows up at
    // run time as an unanswered message rather than a build error. The constructor is private, so
    // the factory is null and the instance is obtained through "sharedPlugin".
    r.def<C, HXApplicationDelegate>("HXOrivanePubAssetPlugin")
        .factory(nullptr)
        .adopts("DXPlugin")
        .adopts("DXAssetPlugin")
        .adopts("DXInstanceDelegate")
        .classMethod("sharedPlugin", +[] { return Ref<OBObject>(C::sharedPlugin()); })
        .exposed("associatedAssetType", &C::associatedAssetType)
        .exposed("supportedFileExtensions", &C::supportedFileExtensions)
        .exposed("supportedUrlSchemes", &C::supportedUrlSchemes)
        .property("sharedAnnotationProvider", &C::sharedAnnotationProvider, &C::setSharedAnnotationProvider)
        .exposed("proofingHelperForMetadata:", &C::proofingHelperForMetadata)
        .exposed("supportsAssetAtURL:quickCheck:", &C::supportsAssetAtURL_quickCheck)
        .exposed("assetInfoForURL:", &C::assetInfoForURL)
        .exposed("assetHelperForAsset:", &C::assetHelperForAsset)
        .exposed("viewControllerForAsset:options:", &C::viewControllerForAsset_options)
        .exposed("proofingHelperFromMetadata:", &C::proofingHelperFromMetadata)
        .exposed("helper:viewControllerForURL:options:error:", &C::helper_viewControllerForURL_options_error)
        .exposed("viewControllerForBook:", &C::viewControllerForBook)
        .exposed("viewControllerForProof:", &C::viewControllerForProof)
        .exposed("descriptionForAsset:", &C::descriptionForAsset)
        .exposed("coverDescriptionForURL:", &C::coverDescriptionForURL)
        .exposed("coverDescriptionForAsset:", &C::coverDescriptionForAsset)
        .exposed("willOpenBook:", &C::willOpenBook)
        .exposed("willCloseBook:", &C::willCloseBook)
        .exposed("didCloseBook:", &C::didCloseBook)
        .exposed("currentBook", &C::currentBook)
        .property("currentProof", &C::currentProof, &C::setCurrentProof)
        .exposed("uniqueIdForURL:", &C::uniqueIdForURL)
        .exposed("isDeviceSupported", &C::isDeviceSupported)
        .exposed("shouldCheckMovieValidityOnImport", &C::shouldCheckMovieValidityOnImport)
        .classMethod("presentAlertController:animated:", &C::presentAlertController_animated)
        .exposed("application:didFinishLaunchingWithOptions:", &C::application_didFinishLaunchingWithOptions)
        .exposed("applicationWillResignActive:", &C::applicationWillResignActive)
        .exposed("applicationDidEnterBackground:", &C::applicationDidEnterBackground)
        .exposed("applicationWillEnterForeground:", &C::applicationWillEnterForeground)
        .exposed("applicationDidReceiveMemoryWarning:", &C::applicationDidReceiveMemoryWarning)
        .exposed("didReceiveMemoryWarning:", &C::didReceiveMemoryWarning)
        .exposed("didEnterBackground:", &C::didEnterBackground);
}
