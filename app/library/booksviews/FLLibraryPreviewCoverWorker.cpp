/*
 * Keeps a download's latest progress and the display flags for a cover preview, and pushes them to
 * the large cover once the preview is committed. Reports and flag changes land in fields first,
 * and applyProgress carries the progress and its text from there to the cover. The same object
 * builds the preview's actions, whose handlers come back to it through a weak reference to open
 * the share sheet or the store page. Both need the originating view controller, which is held
 * weakly, so a request that finds no one to show it is written down as text instead.
 */
#include "app/library/booksviews/FLLibraryPreviewCoverWorker.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/reader/sharing/VXActivityController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/ui/UXPreviewAction.h"
#include "platform/ui/UXViewController.h"

#include <cstdlib>
#include <map>

OB_REGISTERS(FLLibraryPreviewCoverWorker);

namespace {

// A store identifier counts when it reads as a non-zero number.
bool hasStoreID(FLLibraryAsset* book) {
    // A null book counts as one with an empty identifier. The number is read from the front of the
    // text, so "0" and "abc" both give 0 and fail, while "12ab" gives 12 and passes.
    const std::string id = book ? book->storeID() : std::string();
    return !id.empty() && std::strtoll(id.c_str(), nullptr, 10) != 0;
}

// The share sheet's book properties and the record keys they read.
const std::map<std::string, std::string>& propertyKeys() {
    // Built on first use and never freed, so the reference handed out stays valid even while the
    // program shuts down.
    static const auto* keys = new std::map<std::string, std::string>{
        {"kDXAssetActivityItemProviderPropertyStoreId", "storeID"}, {"kDXAssetActivityItemProviderPropertyTitle", "title"},
        {"kDXAssetActivityItemProviderPropertyAuthor", "author"},   {"kDXAssetActivityItemProviderPropertyLanguage", "language"},
        {"kDXAssetActivityItemProviderPropertyGenre", "genre"}};
    return *keys;
}

}  // namespace

UXViewController* FLLibraryPreviewCoverWorker::originatingViewController() const { return _originatingViewController.lock().get(); }

void FLLibraryPreviewCoverWorker::setOriginatingViewController(UXViewController* controller) {
    _originatingViewController = Weak<UXViewController>(controller);
}

void FLLibraryPreviewCoverWorker::setBookCoverViewController(Ref<FLLibraryBookCoverViewController> cover) {
    _bookCoverViewController = std::move(cover);
}

void FLLibraryPreviewCoverWorker::_updateDownloadProgress_completed(double progress, bool completed) {
    // Both values are stored before applyProgress looks at the commit, so the last report is there
    // to be read whether or not a cover could take it.
    _lastDownloadProgress = progress;
    _lastCompleted = completed;
    applyProgress();
}

// Before the commit the reports are only kept.
void FLLibraryPreviewCoverWorker::applyProgress() {
    // setCommitted only sets the flag. Values kept from before the commit reach the cover with the
    // next report or the next change of showDownloading.
    if (!_committed || !_bookCoverViewController) return;
    // No text is passed while showDownloading is off, yet the progress value below goes to the
    // cover either way.
    _bookCoverViewController->setProgressText(_showDownloading ? std::optional<std::string>(flBooksViewsString("Library_Info_Downloading"))
                                                               : std::nullopt);
    _bookCoverViewController->setProgressValue(_lastDownloadProgress);
}

void FLLibraryPreviewCoverWorker::setShowDownloading(bool on) {
    if (on == _showDownloading) return;
    _showDownloading = on;
    applyProgress();
}

void FLLibraryPreviewCoverWorker::setShowBackButton(bool on) {
    if (on == _showBackButton) return;
    _showBackButton = on;
    if (_committed && _bookCoverViewController) _bookCoverViewController->setShowBackButton(on);
}

OBArray FLLibraryPreviewCoverWorker::_previewActionItemsForBook(FLLibraryAsset* book) {
    // The same test guards both actions, so a book with identifier "0" gets an empty list rather
    // than one action of the two.
    if (!hasStoreID(book)) return {};
    Ref<FLLibraryAsset> held(book);
    Weak<FLLibraryPreviewCoverWorker> weak(this);
    // The outer lambda captures by reference and is used only inside this call. The inner one
    // outlives it, so it copies what it needs: the book strongly, the worker weakly. An action
    // picked after the worker has gone, or after the book became invalid, does nothing.
    auto action = [&](std::string_view key, void (FLLibraryPreviewCoverWorker::*act)(FLLibraryAsset*)) {
        return OBValue(UXPreviewAction::actionWithTitle_style_handler(flBooksViewsString(key), 0, [held, weak, act](UXPreviewAction*, UXViewController*) {
            Ref<FLLibraryPreviewCoverWorker> self = weak.lock();
            if (self && held->isValid()) (self.get()->*act)(held.get());
        }));
    };
    return {action("Library_Menu_Share", &FLLibraryPreviewCoverWorker::_shareBook),
            action("Library_Menu_ShowInFolianStore", &FLLibraryPreviewCoverWorker::_showInStore)};
}

OBValue FLLibraryPreviewCoverWorker::_valueOfAnnotationProperty_activityType_book(const std::string& key, const std::string&,
                                                                                FLLibraryAsset* book) {
    if (!book || !book->isValid()) return {};
    // Plain properties are read from the book by record key: the title property, for example,
    // becomes valueForKey("title"). The store address is the one key that takes the longer way
    // below.
    if (auto it = propertyKeys().find(key); it != propertyKeys().end()) return book->valueForKey(it->second);
    if (key != "kDXAssetActivityItemProviderPropertyStoreUrl" || book->storeID().empty()) return {};
    // The store link from the asset engine's store client, when the reader's engine is there.
    OBClass* engine = obClassNamed("DXAssetEngine");
    // The engine is reached by name, and every step checks for the selector before sending it. A
    // missing class, store manager, client or method gives an empty value instead of a failed
    // send.
    if (!engine || !obRespondsToSelector(engine, obSel("storeMgr"))) return {};
    Ref<OBObject> client = obSendBoxed(engine, obSel("storeMgr")).object();
    static const OBSel controller = obSel("clientApplicationController");
    if (!client || !obRespondsToSelector(client.get(), controller)) return {};
    client = obSendBoxed(client.get(), controller).object();
    static const OBSel url = obSel("bookUrlForStoreId:");
    return client && obRespondsToSelector(client.get(), url) ? obSendBoxed(client.get(), url, {OBValue(book->storeID())}) : OBValue();
}

void FLLibraryPreviewCoverWorker::_shareBook(FLLibraryAsset* book) {
    // The book is dereferenced unchecked from here on, so callers must pass one; the action
    // handler does, from its own strong reference.
    UXViewController* origin = originatingViewController();
    if (!origin) {
        _lastUnansweredRequest = "share " + book->storeID();
        return;
    }
    Weak<FLLibraryPreviewCoverWorker> weak(this);
    Ref<FLLibraryAsset> held(book);
    Ref<DXAssetActivityItemProvider> provider =
        DXAssetActivityItemProvider::makeWithPropertySource([weak, held](const std::string& type, const std::string& key) {
            Ref<FLLibraryPreviewCoverWorker> self = weak.lock();
            return self ? self->_valueOfAnnotationProperty_activityType_book(key, type, held.get()) : OBValue();
        });
    provider->setCitationsAllowed(false);
    // Kept while the sheet shows: the controller relays its completion.
    _activityController = VXActivityController::makeWithActivityItems_applicationActivities(OBArray{OBValue(Ref<OBObject>(provider))});
    _activityController->setManagedBook(isManagedBook(book));
    // The sheet is presented only if the controller has a view controller to give.
    if (Ref<VXActivityViewController> shown = _activityController->viewController())
        origin->presentViewController_animated_completion(shown.get(), true, nullptr);
}

void FLLibraryPreviewCoverWorker::_showInStore(FLLibraryAsset* book) {
    static const OBSel show = obSel("storeShowBookWithStoreID:transaction:");
    // The search starts at the originating view controller and wants an ancestor that has both the
    // protocol and this selector, so the send below needs no further check.
    OBObject* store = flAncestorFlowControllerConformingToProtocol(originatingViewController(), "FLStorePresenting",
                                                                   "storeShowBookWithStoreID:transaction:");
    if (!store) {
        _lastUnansweredRequest = "store " + book->storeID();
        return;
    }
    // A new transaction is made for each request and sent along with the identifier.
    obSendBoxed(store, show, {OBValue(book->storeID()), OBValue(flNewApplicationTransaction("newShowURLTransaction"))});
}

void FLLibraryPreviewCoverWorker::obRegister(OBRegistry& r) {
    using C = FLLibraryPreviewCoverWorker;
    // These strings are the names under which the runtime finds the fields and methods, so a
    // rename in C++ must leave them as they are.
    r.def<C, OBObject>("FLLibraryPreviewCoverWorker")
        .ivar("committed", &C::_committed)
        .ivar("showDownloading", &C::_showDownloading)
        .ivar("showBackButton", &C::_showBackButton)
        .ivar("lastDownloadProgress", &C::_lastDownloadProgress)
        .ivar("lastCompleted", &C::_lastCompleted)
        .exposed("_updateDownloadProgress:completed:", &C::_updateDownloadProgress_completed)
        .exposed("setShowDownloading:", &C::setShowDownloading)
        .exposed("setShowBackButton:", &C::setShowBackButton);
}
