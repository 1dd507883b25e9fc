// The delete decision: what deleting can mean for the chosen books, the one message that explains it,
// the actions that make sense, the warning before deleting cloud documents everywhere, and the library
// calls that carry it out.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableView.h"
#include "app/library/screen/FLLibraryAlertController.h"
#include "app/library/screen/FLLibraryAsset+FLLibraryScreen.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverPresentationController.h"

#include <limits>
#include <memory>

namespace {
// Both main-thread checks, the one opening the decision and the one before the Skyvault warning,
// report this same text.
constexpr const char* kMainThreadMessage = "Delete action needs to be on the main thread";
constexpr int64_t kNotUploaded = 10;
constexpr int16_t kContentTypePDF = 3;

// Looks the key up in the bundle of FLLibraryViewController and hands the fallback on as given.
// The sheet's message passes deleteMessageDefaultText's text as its fallback.
std::string localized(std::string_view key, std::string_view fallback = {}) {
    return OBBundle::localizedStringForClass(obClassOf<FLLibraryViewController>(), key, fallback);
}

// What kinds of books the selection holds.
struct DeleteCounts {
    // The counters overlap, so they need not add up to total: a PDF that is a cloud-only document
    // raises both remoteCloudDocuments and pdfs.
    int64_t cloudStoreBooks = 0, accountMatches = 0, localCloudDocuments = 0, remoteCloudDocuments = 0;
    int64_t purchasedAudiobooks = 0, ownAudiobooks = 0, notUploaded = 0, pdfs = 0, purchased = 0, total = 0;
    // The IDs of the chosen store books that are not in the cloud state. As a set it keeps an ID
    // once, however many chosen books share it.
    std::set<std::string> storeIDs;
    int64_t cloudDocuments() const { return localCloudDocuments + remoteCloudDocuments; }
    // Held against total in the decision: equal numbers mean the whole selection is taken as able
    // to come back. A store book found in the purchase history next to a book of the user's own
    // gives 1 against 2, which leads to a plain delete.
    int64_t redownloadable() const { return purchased + cloudDocuments() + purchasedAudiobooks + cloudStoreBooks; }
};

// The largest int64_t means "no answer". It has to differ from 0, which says that the history was
// asked and holds none of the books.
constexpr int64_t kCountNotFound = std::numeric_limits<int64_t>::max();

// How many of the store books the purchase-history cache holds for the signed-in account, counted in a
// fresh context of the client; not found without a client or when the count fails.
int64_t purchaseHistoryCount(const std::set<std::string>& storeIDs) {
    TolanoVLAPClientServices* client = TolanoVLAPClientServices::sharedClient();
    if (!client) return kCountNotFound;
    Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
    if (!context) return kCountNotFound;
    Ref<OBFetchRequest> request = client->itemsFetchRequest();
    // The store ID condition is joined to the request's own predicate, so rows that the client's
    // request leaves out stay out of the count too.
    request->setPredicate(OBCompoundPredicate::andPredicateWithSubpredicates(
        {Ref<OBPredicate>(request->predicate()),
         OBPredicate::predicateWithFormat("storeID IN %@", OBValue(OBArray(storeIDs.begin(), storeIDs.end())))}));
    Ref<OBError> error;
    const uint64_t found = context->countForFetchRequest_error(request.get(), &error);
    // An error counts as no answer, and so does a count at or above the marker, which also keeps
    // the cast to int64_t in range.
    return error || found >= uint64_t(kCountNotFound) ? kCountNotFound : int64_t(found);
}

// One pass over the books fills the counters, then a single fetch turns the collected store IDs
// into purchased. The sheet is built from this snapshot, so a book that changes later does not
// alter the actions already offered; performDeleteOptions looks at the books again.
DeleteCounts countSelection(const std::set<Ref<FLLibraryAsset>>& assets) {
    DeleteCounts c;
    const std::optional<uint64_t> account = BCUserAccount::storeAccountID();
    // This sign-in is separate from the store account above: the store account matches purchases,
    // the Skyvault one decides whether upload states are looked at.
    const bool signedIn = BCUserAccount::isUserSignedInToSkyvault();
    Ref<FLLibraryAssetStatusController> statuses = FLLibraryAssetStatusController::sharedController();
    for (const Ref<FLLibraryAsset>& asset : assets) {
        FLLibraryAsset* a = asset.get();
        const bool store = flHasStoreID(a);
        if (store && a->isCloud()) ++c.cloudStoreBooks;
        // A store book outside the cloud state has to be found among the purchases before it
        // counts as able to come back. The account match is gathered as a second source:
        // purchasedDSID must equal the account number written in decimal. Without a store account
        // accountMatches stays 0.
        if (store && !a->isCloud()) {
            c.storeIDs.insert(a->storeID());
            if (account && a->purchasedDSID() == std::to_string(*account)) ++c.accountMatches;
        }
        // Local is tested first, so a document for which both states hold counts once, as a
        // downloaded one.
        if (!store && canRedownload(a)) {
            if (a->isLocal()) ++c.localCloudDocuments;
            else if (a->isCloud()) ++c.remoteCloudDocuments;
        }
        // The store ID alone tells a purchased audiobook from the user's own, and the two lead to
        // opposite messages: can be redownloaded, or will be permanently deleted.
        if (isAudiobook(a)) ++(store ? c.purchasedAudiobooks : c.ownAudiobooks);
        // Signed out of Skyvault, notUploaded stays 0 and its message cannot appear. A book
        // without a status is not counted either.
        if (signedIn)
            if (Ref<FLLibraryAssetStatus> status = statuses->statusForAssetID(permanentOrTemporaryAssetID(a)); status && status->state() == kNotUploaded)
                ++c.notUploaded;
        if (a->contentType() == kContentTypePDF) ++c.pdfs;
    }
    c.total = int64_t(assets.size());
    // With no store IDs collected there is nothing to ask the history, and the fetch is skipped.
    const int64_t found = c.storeIDs.empty() ? kCountNotFound : purchaseHistoryCount(c.storeIDs);
    // The account match steps in just when the history gave no answer. A real count wins even when
    // it is lower: IDs 601 and 604 with only 601 in the history give purchased 1 for two books,
    // and so a plain delete.
    c.purchased = found == kCountNotFound ? c.accountMatches : found;
    return c;
}

// The device's word in the local-copy messages; empty when the device does not say.
std::string deviceSuffix() {
    const OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClass");
    // An empty suffix makes deleteMessageKey give up the local-copy message, so the sheet then
    // shows its actions without a text.
    if (!deviceClass.isString()) return {};
    const std::string name = deviceClass.string();
    // A name outside these three becomes "_Device", so the finished key still has a text in
    // deleteMessageDefaultText.
    return name == "Palmet" || name == "Audet" || name == "Slabet" ? "_" + name : "_Device";
}

// The one message of the sheet, by the first rule that applies; empty for none.
std::string deleteMessageKey(const DeleteCounts& c) {
    // The order of the tests is the priority. An own audiobook chosen together with a cloud
    // document gets the permanent-deletion text, although the action offered may still be Delete
    // Everywhere.
    if (c.ownAudiobooks > 0) return "Library_Delete_Message_Audiobook_Permanent";
    if (c.purchasedAudiobooks > 0) return "Library_Delete_Message_Audiobook_Purchased_Tab";
    // One PDF anywhere in the selection switches the wording to items, even if the group that the
    // message counts has no PDF in it.
    const bool items = c.pdfs > 0;
    // The number is the size of the group the message is about, not of the selection: one
    // downloaded and one cloud-only document give "Single". Three PDFs and one book, all
    // cloud-only, give 4 and so "Library_Delete_Message_Skyvault_Delete_Multiple_Items".
    auto amount = [&](int64_t n, const char* single, const char* multiple) {
        return std::string(n == 1 ? single : multiple) + (items ? (n == 1 ? "_Item" : "_Items") : "");
    };
    if (c.localCloudDocuments > 0) {
        const std::string device = deviceSuffix();
        if (device.empty()) return {};
        // The device's word comes last, as in
        // "Library_Delete_Message_Skyvault_Local_Single_Palmet". deleteMessageDefaultText
        // assembles its keys in the same order, so the two have to change together.
        return "Library_Delete_Message_Skyvault_Local_" + amount(c.localCloudDocuments, "Single", "Multiple") + device;
    }
    if (c.remoteCloudDocuments > 0) return "Library_Delete_Message_Skyvault_Delete_" + amount(c.remoteCloudDocuments, "Single", "Multiple");
    if (c.notUploaded > 0) return "Library_Delete_Message_Skyvault_NotUploaded_" + amount(c.notUploaded, "Single", "Multiple");
    return {};
}
}  // namespace

// Counts the selection, derives the possible actions from the counts and shows them on a sheet. A
// chosen action goes to chooseDeleteOptions, which may warn first, and from there to
// performDeleteOptions. Off the main thread the check reports the call and nothing is counted or
// deleted. With warn false no sheet appears and the delete runs at once.
void FLLibraryViewController::deletdEdora_warningActionSheet_completion(const std::set<Ref<FLLibraryAsset>>& assets, bool warn,
                                                                       std::function<void(bool)> completion) {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLLibraryViewController deletdEdora:warningActionSheet:completion:]", "%s",
                  kMainThreadMessage))
        return;
    const DeleteCounts c = countSelection(assets);
    if (!warn) {
        performDeleteOptions(assets, FLLibraryDeleteOptionDelete);
        return;
    }
    FLCollection* current = currentCollection();
    const bool allOrSeries = showingAllBooks() || (current && current->isSeriesCollection());
    const bool signedIn = BCUserAccount::isUserSignedInToSkyvault();
    // With a cloud document in the selection the first and third conditions hold by themselves, so
    // the second decides: a store book that is in the cloud state rules out deleting everywhere
    // unless purchases are being shown.
    const bool everywhereAllowed = (c.cloudDocuments() > 0 || c.total == c.redownloadable()) &&
                                   (c.cloudStoreBooks == 0 || FLLibraryBooksViewController::isShowPurchasesEnabled()) &&
                                   (c.cloudDocuments() > 0 || !allOrSeries);
    bool removeDownload = false, plainDelete = false, everywhere = false;
    // The first branch that fits wins. Downloaded cloud documents come first because they have two
    // ways out: dropping the local copy, or deleting everywhere.
    if (c.localCloudDocuments > 0 && signedIn) {
        removeDownload = true;
        everywhere = everywhereAllowed;
    } else if (c.remoteCloudDocuments > 0 && everywhereAllowed && signedIn) {
        everywhere = true;
    } else if (c.total != c.redownloadable() || (signedIn && c.notUploaded > 0)) {
        // Something here cannot come back, or was not uploaded. A purchased book and an own one
        // give total 2 against redownloadable 1 and land here.
        plainDelete = true;
    } else {
        // Everything can come back, so removing downloads is enough. A store book already in the
        // cloud state has no download to remove: alone it gives cloudStoreBooks 1, purchased 0,
        // and a sheet with just Cancel.
        removeDownload = c.purchasedAudiobooks > 0 || c.purchased > 0;
    }
    const bool fromCollection = current && current->deleteRemovesFromCollection();
    const std::string messageKey = deleteMessageKey(c);

    // One holder for the completion: called at most once, by whichever action ends the decision.
    auto holder = std::make_shared<std::function<void(bool)>>(std::move(completion));
    // The extra warning concerns cloud documents, so a selection without one goes straight from
    // the sheet to the delete.
    const bool warnBeforeEverywhere = everywhereAllowed && c.cloudDocuments() > 0;
    Weak<FLLibraryViewController> weak(this);
    // Builds the handler for one set of options. It copies the selection, since the answer comes
    // after this method has returned, and holds the screen weakly, so an answer that arrives when
    // the screen has gone does nothing.
    auto choose = [weak, assets, holder, warnBeforeEverywhere](uint64_t options) {
        return [weak, assets, holder, warnBeforeEverywhere, options](UXAlertAction*) {
            if (Ref<FLLibraryViewController> self = weak.lock())
                self->chooseDeleteOptions(assets, options, warnBeforeEverywhere, holder);
        };
    };
    // Lets go of an earlier sheet and its popover delegate before the new sheet takes its place.
    p_clearDeleteAlertController();
    Ref<FLLibraryAlertController> sheet = FLLibraryAlertController::alertControllerWithTitle_message_preferredStyle(
        {}, messageKey.empty() ? std::string() : localized(messageKey, deleteMessageDefaultText(messageKey)), UXAlertControllerStyleActionSheet);
    sheet->setDelegate(this);
    // Cancel has no handler, so choosing it deletes nothing.
    sheet->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Cancel"), UXAlertActionStyleCancel).get());
    // Kept by the "Delete…" action for its second sheet: it captures nothing by reference.
    auto add = [choose](FLLibraryAlertController* to, const char* key, const char* fallback, UXAlertActionStyle style, uint64_t options) {
        // The options are a mask of FLLibraryDeleteOption bits, which chooseDeleteOptions and
        // performDeleteOptions test one at a time.
        to->addAction(UXAlertAction::actionWithTitle_style_handler(localized(key, fallback), style, choose(options)).get());
    };
    // All three ways are open here: everywhere, from the collection, and just the download. The
    // two destructive ones move behind "Delete…", leaving Cancel, "Delete…" and "Remove Download"
    // on the first sheet.
    if (!plainDelete && fromCollection && removeDownload && everywhere) {
        // "Delete…" opens a second sheet with the two ways to delete.
        sheet->addAction(UXAlertAction::actionWithTitle_style_handler(
                             localized("Library_Delete_More", "Delete\\U2026"), UXAlertActionStyleDestructive,
                             [weak, add](UXAlertAction*) {
                                 Ref<FLLibraryViewController> self = weak.lock();
                                 if (!self) return;
                                 // The first sheet gives up its place before the second is stored,
                                 // so the delete button acts on the sheet that is showing.
                                 self->p_clearDeleteAlertController();
                                 Ref<FLLibraryAlertController> more = FLLibraryAlertController::alertControllerWithTitle_message_preferredStyle(
                                     {}, {}, UXAlertControllerStyleActionSheet);
                                 more->setDelegate(self.get());
                                 more->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Cancel"), UXAlertActionStyleCancel).get());
                                 add(more.get(), "Library_Delete_Everywhere", "Delete Everywhere", UXAlertActionStyleDestructive, 7);
                                 add(more.get(), "Library_Delete_From_Collection", "Delete from Collection", UXAlertActionStyleDestructive, 3);
                                 self->presentDeleteAlertController(more.get());
                             })
                             .get());
        add(sheet.get(), "Library_Delete_Remove_Download", "Remove Download", UXAlertActionStyleDefault, 2);
    } else {
        if (everywhere) add(sheet.get(), "Library_Delete_Everywhere", "Delete Everywhere", UXAlertActionStyleDestructive, 7);
        else if (plainDelete) add(sheet.get(), "Library_Delete", "Delete", UXAlertActionStyleDestructive, 6);
        // A plain delete hides this choice. Otherwise it stands beside whichever of the other
        // actions apply in a collection that removes on delete.
        if (!plainDelete && fromCollection)
            add(sheet.get(), "Library_Delete_From_Collection", "Delete from Collection", UXAlertActionStyleDestructive, 3);
        if (removeDownload) add(sheet.get(), "Library_Delete_Remove_Download", "Remove Download", UXAlertActionStyleDefault, 2);
    }
    presentDeleteAlertController(sheet.get());
}

// Stores the sheet before it is shown. Presentation waits for the next turn of the main queue, and
// in between the delete button and the toolbar update already find the sheet in place.
void FLLibraryViewController::presentDeleteAlertController(FLLibraryAlertController* sheet) {
    _deleteAlertController = Ref(sheet);
    // The popover is tied to the delete button in the toolbar, so it is set up when the view is
    // loaded, the width is regular and the editing controls are showing.
    if (isViewLoaded() && !vxIsCompactWidth() && shouldShowEditingControls())
        if (UXPopoverPresentationController* popover = sheet->popoverPresentationController()) {
            popover->setPermittedArrowDirections(UXPopoverArrowDirectionUp);
            popover->setBarButtonItem(_deleteBarButtonItem.get());
            popover->setDelegate(this);
            if (theme()) popover->setBackgroundColor(theme()->popoverBackgroundColor());
        }
    presentWhenFree(sheet);
    _theme_updateToolbarItems(true);
}

void FLLibraryViewController::presentWhenFree(UXViewController* controller) {
    // A sheet chosen from runs its action as its dismissal ends; what the action shows goes up on the next turn.
    Ref<UXViewController> held(controller);
    // The strong reference keeps the controller alive until the queued block runs, while the weak
    // one lets the screen go in the meantime; then nothing is presented.
    Weak<FLLibraryViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
        if (Ref<FLLibraryViewController> self = weak.lock()) self->presentViewController_animated_completion(held.get(), true);
    });
}

// The step between a sheet's action and the library: it either puts the Skyvault warning in front
// or deletes at once, and reports the outcome through the shared holder.
void FLLibraryViewController::chooseDeleteOptions(const std::set<Ref<FLLibraryAsset>>& assets, uint64_t options, bool warnBeforeEverywhere,
                                                  const std::shared_ptr<std::function<void(bool)>>& holder) {
    // The holder is emptied before the completion is called, so a second finish, even one made
    // from inside the completion, finds nothing to call. An empty completion is skipped too.
    auto finish = [holder](bool done) {
        if (auto completion = std::exchange(*holder, {})) completion(done);
    };
    // Three things must hold for the warning: it was not accepted before, the options delete
    // exhaustively, and cloud documents are among the books.
    if (!_ubiquityDeleteWarningShown && (options & FLLibraryDeleteOptionExhaustive) && warnBeforeEverywhere) {
        if (!OB_CHECK(OBThread::isMainThread(), "-[FLLibraryViewController deletdEdora:warningActionSheet:completion:]", "%s",
                      kMainThreadMessage))
            return;
        Ref<UXAlertController> warning = UXAlertController::alertControllerWithTitle_message_preferredStyle(
            localized("Delete_from_Skyvault_Alert_Title"),
            localized(assets.size() < 2 ? "Delete_from_Skyvault_Alert_Description_Single" : "Delete_from_Skyvault_Alert_Description_Multiple"),
            UXAlertControllerStyleAlert);
        // Declining leaves the shown flag unset, so the next such delete warns again. The
        // completion hears false, which keeps the delete button's caller in edit mode.
        warning->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Delete_from_Skyvault_Alert_Cancel"), UXAlertActionStyleCancel,
                                                                        [finish](UXAlertAction*) { finish(false); })
                               .get());
        Weak<FLLibraryViewController> weak(this);
        warning->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Delete_from_Skyvault_Alert_Proceed"), UXAlertActionStyleDefault,
                                                                        [weak, assets, finish](UXAlertAction*) {
                                                                            if (Ref<FLLibraryViewController> self = weak.lock()) {
                                                                                // The flag is set on proceeding, not on presenting,
                                                                                // and later deletes on this screen then skip the
                                                                                // warning.
                                                                                self->_ubiquityDeleteWarningShown = true;
                                                                                self->performDeleteOptions(assets, 7);
                                                                            }
                                                                            // Runs even when the screen has gone, so the caller
                                                                            // still gets its answer.
                                                                            finish(true);
                                                                        })
                               .get());
        presentAlertController(warning.get());
        return;
    }
    performDeleteOptions(assets, options);
    finish(true);
}

// Carries the options out against the library, deletes first and the collection change after. It
// does nothing without a main library.
void FLLibraryViewController::performDeleteOptions(const std::set<Ref<FLLibraryAsset>>& chosen, uint64_t options) {
    FLLibrary* library = mainLibrary();
    if (!library) return;
    // The selection as it stands now: books that went meanwhile (a sync removed them) are dropped.
    std::vector<Ref<FLLibraryAsset>> assets;
    for (const Ref<FLLibraryAsset>& asset : chosen)
        if (asset->isValid()) assets.push_back(asset);
    // The cast gives null when the top controller is not the list kind, and the announcement of
    // the coming delete is then left out.
    auto* list = dynamic_cast<FLLibraryBooksListViewController*>(topViewController());
    auto deleteBooks = [&](const std::vector<Ref<FLLibraryAsset>>& books, bool exhaustive) {
        // An empty list ends here, so neither the list controller nor the library hears of a
        // delete with no books.
        if (books.empty()) return;
        if (list) list->willDeletdEdora(books);
        library->deleteAssets_exhaustive_completion(books, exhaustive, nullptr);
    };
    if (options & FLLibraryDeleteOptionDelete) {
        if (options & FLLibraryDeleteOptionExhaustive) {
            deleteBooks(assets, true);
        } else {
            // Without the exhaustive option just the books with a local copy are handed over. From
            // one downloaded and one cloud-only book, the cloud-only one is left alone.
            std::vector<Ref<FLLibraryAsset>> local;
            for (const Ref<FLLibraryAsset>& asset : assets)
                if (asset->isLocal()) local.push_back(asset);
            deleteBooks(local, false);
        }
    }
    if (options & FLLibraryDeleteOptionRemoveFromCollection) {
        // Books without an asset ID are skipped, as the collection controller works on IDs.
        std::vector<std::string> ids;
        for (const Ref<FLLibraryAsset>& asset : assets)
            if (!asset->assetID().empty()) ids.push_back(asset->assetID());
        // The reply comes later, so the library is held weakly and the IDs are copied. The books
        // are hidden only once the move has succeeded.
        Weak<FLLibrary> weak(library);
        library->collectionController()->moveAssetsToDefaultCollections_completion(ids, [weak, ids](bool ok, Ref<OBError>) {
            if (Ref<FLLibrary> held = weak.lock(); held && ok && !ids.empty()) held->hideAssetsWithIDs(ids);
        });
    }
}

// Entry for the books controllers. Copying into a set drops duplicates, so one book passed twice
// counts once, and the empty completion is allowed because finish tests it before calling.
void FLLibraryViewController::libraryBooksViewController_deletdEdora_warnUser(V*, const std::vector<Ref<FLLibraryAsset>>& assets,
                                                                              bool warn) {
    if (assets.empty()) return;
    deletdEdora_warningActionSheet_completion(std::set<Ref<FLLibraryAsset>>(assets.begin(), assets.end()), warn, {});
}

// Works as a toggle in edit mode: the first press opens the decision for the deletable part of the
// selection, a press while the sheet is up takes it down. The overlay is hidden in either mode.
void FLLibraryViewController::deleteButtonPressed(OBObject*) {
    hideOverlayViewController(nullptr);
    if (!isEditing()) return;
    if (_deleteAlertController) {
        p_dismissDeleteAlertController(true);
        return;
    }
    const std::set<Ref<FLLibraryAsset>> deleting = bookDeletingSubset();
    if (deleting.empty()) return;
    libraryBooksViewControllerResignSearch(nullptr);
    Weak<FLLibraryViewController> weak(this);
    // A finished delete leaves edit mode; a declined warning reports false and keeps the user's
    // selection open for another try.
    deletdEdora_warningActionSheet_completion(deleting, true, [weak](bool done) {
        if (Ref<FLLibraryViewController> self = weak.lock(); self && done) self->doneButtonPressed(nullptr);
    });
}

// Forgets the sheet without dismissing it. The popover delegate is detached first, so a popover on
// its way out no longer calls this screen.
void FLLibraryViewController::p_clearDeleteAlertController() {
    if (!_deleteAlertController) return;
    if (UXViewController* sheet = _deleteAlertController.get(); sheet->modalPresentationStyle() == UXModalPresentationStylePopover)
        if (UXPopoverPresentationController* popover = sheet->popoverPresentationController()) popover->setDelegate(nullptr);
    _deleteAlertController = nullptr;
}

// The early return matters: without a delete sheet, dismissing could take down something else that
// the screen presents. Clearing comes before the dismissal, so the screen already counts the sheet
// as gone.
void FLLibraryViewController::p_dismissDeleteAlertController(bool animated) {
    if (!_deleteAlertController) return;
    p_clearDeleteAlertController();
    dismissViewControllerAnimated_completion(animated);
}

// Reached through the delegate set on each sheet. With the field empty, the next press of the
// delete button opens a sheet instead of dismissing one.
void FLLibraryViewController::dismissedLibraryAlertController() { _deleteAlertController = nullptr; }

// The table is built on the first call and kept: 10 fixed texts and 16 composed ones, for 4 device
// words, 2 nouns, and single or multiple. A key without an entry gives an empty string.
std::string FLLibraryViewController::deleteMessageDefaultText(const std::string& key) {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> t{
            {"Library_Delete_Message_Audiobook_Permanent", "Audiobooks not purchased from the Folians Store will be permanently deleted."},
            {"Library_Delete_Message_Audiobook_Purchased_Tab", "Audiobooks can always be redownloaded from the Purchased tab."},
            {"Library_Delete_Message_Skyvault_Delete_Single", "Do you want to delete this book from Skyvault and all your Skyvault devices?"},
            {"Library_Delete_Message_Skyvault_Delete_Multiple", "Do you want to delete books from Skyvault and all your Skyvault devices?"},
            {"Library_Delete_Message_Skyvault_Delete_Single_Item", "Do you want to delete this item from Skyvault and all your Skyvault devices?"},
            {"Library_Delete_Message_Skyvault_Delete_Multiple_Items", "Do you want to delete items from Skyvault and all your Skyvault devices?"},
            {"Library_Delete_Message_Skyvault_NotUploaded_Single", "This book wasn\\U2019t uploaded to Skyvault. Do you want to delete it?"},
            {"Library_Delete_Message_Skyvault_NotUploaded_Multiple", "These books weren\\U2019t uploaded to Skyvault. Do you want to delete them?"},
            {"Library_Delete_Message_Skyvault_NotUploaded_Single_Item", "This item wasn\\U2019t uploaded to Skyvault. Do you want to delete it?"},
            {"Library_Delete_Message_Skyvault_NotUploaded_Multiple_Items", "These items weren\\U2019t uploaded to Skyvault. Do you want to delete them?"},
        };
        // The local-copy texts differ only in the device's word.
        for (const auto& [suffix, word] : std::vector<std::pair<std::string, std::string>>{
                 {"_Palmet", "Palmet"}, {"_Audet", "Audet"}, {"_Slabet", "Slabet"}, {"_Device", "device"}}) {
            for (const auto& [kind, noun, nouns] : std::vector<std::tuple<std::string, std::string, std::string>>{{"", "book", "books"}, {"_Item", "item", "items"}}) {
                t["Library_Delete_Message_Skyvault_Local_Single" + kind + suffix] =
                    "This " + noun + " was downloaded to this " + word + ". Do you want to delete it from Skyvault, or remove the download from this " + word + "?";
                // The plural takes an "s" on the item part alone, matching deleteMessageKey:
                // "_Item" becomes "_Items", and a book adds nothing, as in
                // "Library_Delete_Message_Skyvault_Local_Multiple_Audet".
                t["Library_Delete_Message_Skyvault_Local_Multiple" + (kind.empty() ? "" : kind + "s") + suffix] =
                    "Do you want to delete " + nouns + " from Skyvault, or remove downloads from this " + word + "?";
            }
        }
        return t;
    }();
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

// The warning is asked for from inside a sheet's action, so it takes the same next-turn route as
// the sheets.
void FLLibraryViewController::presentAlertController(UXAlertController* alert) { presentWhenFree(alert); }
