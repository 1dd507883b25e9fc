/*
 * Keeps the application's shortcut items in step with the most recently opened books. A save or
 * the initial warm-up signals a coalescing block, whose run reads the books in the background,
 * gathers an entry for each valid one and compares the entries with those last installed. If they
 * differ, a second background read builds items with covers, and the main queue installs them.
 * Each stage hands on the same completion, which has to be called on early exits too so that the
 * coalescing block learns the run has ended. Fields shared between these threads are reached under
 * one lock.
 */
#include "app/shell/activity/FLApplicationShortcutController.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationShortcutIcon.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLApplicationShortcutController);

namespace {

const Ref<OBLog>& shortcutLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "shortcuts");
    return log;
}

// Returns a reference to the pointer so that the warm-up can assign it; it is null until then, and
// so is sharedController().
FLApplicationShortcutController*& processController() {
    static FLApplicationShortcutController* controller = nullptr;
    return controller;
}

// The book's progress line from the book flow's progress controller, which builds after this folder and
// is found by name; a program without it shows no progress.
void askProgress(FLLibraryAsset* book, OBManagedObjectContext* annotations, std::function<void(std::string)> answer) {
    static const OBSel selector = obSel("progressStringForLibraryAsset:annotationMOC:completion:");
    OBClass* progress = obClassNamed("FLBookProgressController");
    // Without the class or the selector the answer comes at once and empty, so the caller's future
    // resolves without waiting for its time limit.
    if (!progress || !obRespondsToSelector(progress, selector)) return answer({});
    obSendBoxed(progress, selector,
                {OBValue(Ref<OBObject>(book)), OBValue(Ref<OBObject>(annotations)),
                 OBValue(Ref<OBObject>(OBBlock::make(std::move(answer))))});
}

std::string stringIn(const OBDictionary& entry, std::string_view key) {
    const OBValue* value = entry.find(key);
    return value && value->isString() ? value->string() : std::string();
}

// The progress line of the first entry of the book, none when it has none.
std::string progressOf(const OBArray& entries, const std::string& assetID) {
    // Matching is by asset ID rather than position, since the entries can be fewer than the books.
    for (const OBValue& entry : entries)
        if (entry.isDictionary() && stringIn(entry.dictionary(), kPropertyKeyAssetID) == assetID)
            return stringIn(entry.dictionary(), kPropertyKeyProgress);
    return {};
}

Ref<UXApplicationShortcutIcon> iconFor(const OBValue& cover) {
    // A null value and an object of another class both end up as a null image here, and so take
    // the placeholder path.
    Ref<GFImage> image = Ref<GFImage>(dynamic_cast<GFImage*>(cover.object().get()));
    if (image) return UXApplicationShortcutIcon::iconWithCustomImage(UXImage::imageWithGFImage(image));
    VX_ASSERT_FAILURE("-[FLApplicationShortcutController _performUpdateShortCutsWithCompletion:]", "Missing cover image.");
    return UXApplicationShortcutIcon::iconWithTemplateImageName(std::string(FLApplicationShortcutController::kPlaceholderIconName));
}

// What resolved futures hold, in order, without the empty ones.
OBArray valuesOf(const std::vector<Ref<BCFutureValue>>& futures) {
    OBArray values;
    for (const auto& future : futures)
        if (OBValue value = future->value(); !value.isNull()) values.push_back(std::move(value));
    return values;
}

}  // namespace

// --- Making -----------------------------------------------------------------------------------------------

void FLApplicationShortcutController::preWarmWithLibrary_annotationProvider(FLLibrary* library, DXAnnotationProvider* provider) {
    // The first call wins for the life of the process: later calls change neither the library nor
    // the provider.
    static std::once_flag once;
    std::call_once(once, [library, provider] {
        // Kept for the whole process.
        FLApplicationShortcutController* controller = initWithLibrary(library).leak();
        // The provider has to be set before the first update, which asks it for the annotation
        // context that progress is read with.
        controller->setAnnotationProvider(provider);
        processController() = controller;
        controller->_updateShortcuts();
    });
}

FLApplicationShortcutController* FLApplicationShortcutController::sharedController() { return processController(); }

Ref<FLApplicationShortcutController> FLApplicationShortcutController::initWithLibrary(FLLibrary* library) {
    Ref<FLApplicationShortcutController> controller = adopt(new FLApplicationShortcutController());
    controller->setMainLibrary(library);
    // The controller owns the coalescing block, so a strong capture here would form a cycle: the
    // destructor would not run and the observer would stay registered.
    Weak<FLApplicationShortcutController> weak(controller.get());
    controller->setCoalescedUpdate(VXCoalescingCallBlock::makeWithNotifyBlock([weak](VXCoalescingCallBlock::Completion done) {
        if (Ref<FLApplicationShortcutController> self = weak.lock()) return self->_performUpdateShortCutsWithCompletion(std::move(done));
        // With the controller gone there is nothing to update, but the run must still be reported
        // as finished.
        if (done) done();
    }));
    // No sending object is named, so saves of unrelated contexts arrive as well;
    // managedObjectContextDidSave sorts them out.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        controller.get(), obSel("managedObjectContextDidSave:"), OBManagedObjectContextDidSaveNotification, nullptr);
    return controller;
}

FLApplicationShortcutController::~FLApplicationShortcutController() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

// --- Updates ------------------------------------------------------------------------------------------------

void FLApplicationShortcutController::_updateShortcuts() {
    // Asks for a run without starting one directly. With no coalescing block set, the request is
    // dropped.
    if (Ref<VXCoalescingCallBlock> block = Ref<VXCoalescingCallBlock>(coalescedUpdate())) block->signal();
}

// Only the library's and the annotations' saves change what the shortcuts show; the book database saves once a
// book while a large library is read in, and each of those would fetch the shortcuts' books again.
void FLApplicationShortcutController::managedObjectContextDidSave(OBNotification* notification) {
    // A notification that carries no context cannot be ruled out, so it leads to an update.
    auto* saved = notification ? dynamic_cast<OBManagedObjectContext*>(notification->object()) : nullptr;
    if (saved && !savesConcernTheShortcuts(saved->persistentStoreCoordinator())) return;
    _updateShortcuts();
}

bool FLApplicationShortcutController::savesConcernTheShortcuts(OBPersistentStoreCoordinator* coordinator) const {
    Ref<FLLibrary> library = mainLibrary();
    Ref<DXAnnotationProvider> provider = annotationProvider();
    // An unknown coordinator counts as relevant. For example, a save through a third database's
    // coordinator matches neither the library nor the provider and is ignored, while a context
    // with no coordinator triggers an update.
    return !coordinator || (library && library->persistentStoreCoordinator() == coordinator) ||
           (provider && provider->persistentStoreCoordinator() == coordinator);
}

void FLApplicationShortcutController::_performUpdateShortCutsWithCompletion(std::function<void()> completion) {
    // An empty completion is replaced by one that does nothing, so the later stages can call done
    // without testing it.
    Done done = completion ? std::move(completion) : [] {};
    Ref<FLLibrary> library = mainLibrary();
    if (!library) return done();
    Ref<FLApplicationShortcutController> self(this);
    // The queued block holds the controller strongly but the library weakly, so waiting work does
    // not prolong the library's life. That is why the library is locked again inside the block.
    Weak<FLLibrary> weakLibrary(library.get());
    library->performBackgroundReadOnlyBlock([self, weakLibrary, done](OBManagedObjectContext* context) {
        Ref<FLLibrary> library = weakLibrary.lock();
        if (!library) return done();
        Ref<DXAnnotationProvider> provider = self->annotationProvider();
        // Without a provider this stays null and is passed on as such to the progress request.
        Ref<OBManagedObjectContext> annotations = provider ? provider->newManagedObjectContext() : nullptr;
        ObjectIDs books;
        std::vector<Ref<BCFutureValue>> entries;
        for (const Ref<FLLibraryAsset>& book : library->mostRecentlyOpenedBooks_inManagedObjectContext(kShortcutCount, context)) {
            // Every book's ID is kept, but an entry is made for valid books alone, so the two
            // lists can differ in length. buildItems checks validity again on its own read.
            books.push_back(Ref<OBManagedObjectID>(book->objectID()));
            if (book->isValid()) entries.push_back(entryFuture(book.get(), annotations.get()));
        }
        // The callback captures the futures because entriesArrived reads their values from them.
        BCFutureValue::futures_notify(entries, [self, entries, books, done] { self->entriesArrived(entries, books, done); });
    });
}

Ref<BCFutureValue> FLApplicationShortcutController::entryFuture(FLLibraryAsset* book, OBManagedObjectContext* annotations) {
    Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
    // Empty fields are left out rather than stored as empty strings. The timer below copies the
    // entry as it stands before progress is added, so a timed-out entry holds at most the asset ID
    // and title.
    OBDictionary entry;
    if (std::string id = book->assetID(); !id.empty()) entry.set(std::string(kPropertyKeyAssetID), OBValue(id));
    if (std::string title = book->title(); !title.empty()) entry.set(std::string(kPropertyKeyTitle), OBValue(title));
    // The first answer stands: the progress line, or the entry without one once the wait ran out.
    obDispatchAfterSeconds(kProgressWaitLimit, obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault),
                           [future, entry] { future->set_error(OBValue(entry), nullptr); });
    askProgress(book, annotations, [future, entry](std::string progress) mutable {
        // An empty progress line adds no key, which makes the entry equal to a timed-out one. The
        // comparison in entriesArrived then sees no change between the two cases.
        if (!progress.empty()) entry.set(std::string(kPropertyKeyProgress), OBValue(std::move(progress)));
        future->set_error(OBValue(entry), nullptr);
    });
    return future;
}

// Decides whether a rebuild is needed. Before the first installation the stored entries are
// nullopt, which differs even from an empty array, so a first run with no books still goes on to
// install an empty list. A later run with the same entries on the same application stops here.
void FLApplicationShortcutController::entriesArrived(const std::vector<Ref<BCFutureValue>>& futures, ObjectIDs books, Done done) {
    OBArray entries = valuesOf(futures);
    // Only identifiers, titles and progress count: a new cover alone does not rebuild the shortcuts. An
    // application made since (a new run in the process) holds none of them yet.
    if (currentBookShortcuts() == entries && installedOnTheApplication()) return done();
    Ref<FLLibrary> library = mainLibrary();
    if (!library) return done();
    Ref<FLApplicationShortcutController> self(this);
    // This callback has no managed object context, so the books are fetched again by ID in a new
    // background block. The entries travel along because they hold the progress lines and are
    // stored after installation.
    library->performBackgroundReadOnlyBlock([self, books = std::move(books), entries = std::move(entries), done](OBManagedObjectContext* context) {
        self->buildItems(context, books, entries, done);
    });
}

void FLApplicationShortcutController::buildItems(OBManagedObjectContext* context, const ObjectIDs& books, OBArray entries, Done done) {
    std::vector<Ref<BCFutureValue>> items;
    for (const Ref<OBManagedObjectID>& id : books) {
        Ref<OBError> error;
        Ref<OBManagedObject> object = context ? context->existingObjectWithID_error(id.get(), &error) : nullptr;
        // Casting a null object gives null, so a failed lookup and an object of another class are
        // dropped by the same test below.
        auto* book = dynamic_cast<FLLibraryAsset*>(object.get());
        // Gone, or without its identifier since the first read: no shortcut.
        if (book && book->isValid() && !book->assetID().empty()) items.push_back(itemFuture(book, entries));
    }
    Ref<FLApplicationShortcutController> self(this);
    // With no books left the list of items is empty, and install then clears the application's
    // shortcuts.
    BCFutureValue::futures_notify(items, [self, items, entries = std::move(entries), done] { self->install(items, entries, done); });
}

Ref<BCFutureValue> FLApplicationShortcutController::itemFuture(FLLibraryAsset* book, const OBArray& entries) {
    // Title and asset ID come from this second read, while progress comes from the entries of the
    // first. The strings are copied out now because the cover callback below works without the
    // book object.
    const std::string assetID = book->assetID(), title = book->title(), progress = progressOf(entries, assetID);
    Ref<BCFutureValue> cover;
    if (Ref<BCBookCoverSource> source =
            coverSourceForBook_size_options_identifier(BCCoverCache::sharedInstance(), book, GFSize{kCoverSide, kCoverSide}, kCoverOptions, std::string()))
        cover = source->coverImageFutureWithFlags(kCoverFlags);
    // When there is no cover source or no future, one already resolved to a null value takes its
    // place. The callback below then still runs and the item gets the placeholder icon; otherwise
    // the item would stay unresolved and hold up the whole run.
    if (!cover) {
        Ref<BCMutableFutureValue> none = BCMutableFutureValue::make();
        none->set_error(OBValue(), nullptr);
        cover = none;
    }
    Ref<BCMutableFutureValue> item = BCMutableFutureValue::make();
    cover->get([item, assetID, title, progress](const OBValue& image, OBError*) {
        // Title and progress are display text, with an empty subtitle when progress is unknown.
        // The asset ID in the user info is what ties the item to its book.
        item->set_error(OBValue(UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
                            std::string(kContinuationActivityReadBookType), title, progress, iconFor(image),
                            {{std::string(kContinuationActivityAssetIDKey), OBValue(assetID)}})),
                        nullptr);
    });
    return item;
}

void FLApplicationShortcutController::install(const std::vector<Ref<BCFutureValue>>& items, OBArray entries, Done done) {
    std::vector<Ref<UXApplicationShortcutItem>> shortcuts;
    // Values are read in the order of the futures, so the shortcuts keep the order in which the
    // library returned the books.
    for (const OBValue& value : valuesOf(items))
        if (Ref<UXApplicationShortcutItem> item = value.objectAs<UXApplicationShortcutItem>()) shortcuts.push_back(item);
    Ref<FLApplicationShortcutController> self(this);
    // The application is the main thread's.
    obDispatchAsync(obDispatchGetMainQueue(), [self, shortcuts = std::move(shortcuts), entries = std::move(entries), done]() mutable {
        UXApplication* app = UXApplication::sharedApplication();
        // The entries are not recorded on this path, so the next run does not take these shortcuts
        // for installed and tries again.
        if (!app) {
            shortcutLog()->error("no application to install %zu shortcuts on", shortcuts.size());
            return done();
        }
        app->setShortcutItems(std::move(shortcuts));
        // Recorded together with the application below, because entriesArrived skips a rebuild
        // only when both match. This setter takes the lock itself, so it is called outside the
        // locked scope that follows.
        self->setCurrentBookShortcuts(std::move(entries));
        {
            // The inner scope releases the lock before done() runs, since the completion may lead
            // back to accessors that take it.
            std::lock_guard hold(self->_lock);
            self->_installedOn = Weak<UXApplication>(app);
        }
        done();
    });
}

// --- Fields ------------------------------------------------------------------------------------------------

Ref<DXAnnotationProvider> FLApplicationShortcutController::annotationProvider() const {
    std::lock_guard hold(_lock);
    // The controller does not keep the provider alive. Locking the weak reference gives the caller
    // a strong one, or null once the provider is gone.
    return _annotationProvider.lock();
}
void FLApplicationShortcutController::setAnnotationProvider(DXAnnotationProvider* provider) {
    std::lock_guard hold(_lock);
    _annotationProvider = Weak<DXAnnotationProvider>(provider);
}
bool FLApplicationShortcutController::installedOnTheApplication() const {
    std::lock_guard hold(_lock);
    Ref<UXApplication> app = _installedOn.lock();
    // False before the first installation, after that application has been destroyed, and when
    // another one has become the shared application.
    return app && app.get() == UXApplication::sharedApplication();
}
std::optional<OBArray> FLApplicationShortcutController::currentBookShortcuts() const {
    std::lock_guard hold(_lock);
    // Returns a copy, so the caller can compare or read it after the lock is released. Nullopt
    // means nothing has been recorded, which is distinct from a recorded empty list.
    return _currentBookShortcuts;
}
void FLApplicationShortcutController::setCurrentBookShortcuts(std::optional<OBArray> entries) {
    std::lock_guard hold(_lock);
    _currentBookShortcuts = std::move(entries);
}
Ref<FLLibrary> FLApplicationShortcutController::mainLibrary() const {
    std::lock_guard hold(_lock);
    return _mainLibrary.lock();
}
void FLApplicationShortcutController::setMainLibrary(FLLibrary* library) {
    std::lock_guard hold(_lock);
    _mainLibrary = Weak<FLLibrary>(library);
}
void FLApplicationShortcutController::setCoalescedUpdate(Ref<VXCoalescingCallBlock> block) {
    std::lock_guard hold(_lock);
    _coalescedUpdate = std::move(block);
}

// --- Registration -------------------------------------------------------------------------------------------

namespace {
using C = FLApplicationShortcutController;
void preWarmFromRuntime(Ref<OBObject> library, Ref<OBObject> provider) {
    // Objects of another class become null in the casts, so the warm-up can run with a null
    // library or provider.
    C::preWarmWithLibrary_annotationProvider(dynamic_cast<FLLibrary*>(library.get()), dynamic_cast<DXAnnotationProvider*>(provider.get()));
}
OBValue entriesFromRuntime(OBObject* self, OBSel) {
    std::optional<OBArray> entries = static_cast<C*>(self)->currentBookShortcuts();
    return entries ? OBValue(*entries) : OBValue();
}
void updateFromRuntime(OBObject* self, OBSel, Ref<OBBlock> block) {
    std::function<void()> completion;
    // A block without a plain void() function is ignored and the update runs with no completion.
    // The lambda captures the block so that it lives until the asynchronous run ends.
    if (block && block->function<void()>()) completion = [block] { block->invoke<void>(); };
    static_cast<C*>(self)->_performUpdateShortCutsWithCompletion(std::move(completion));
}
void setEntriesFromRuntime(OBObject* self, OBSel, OBValue entries) {
    // A value that is not an array clears the record, which makes the next run rebuild the
    // shortcuts even if the books are unchanged.
    static_cast<C*>(self)->setCurrentBookShortcuts(entries.isArray() ? std::optional<OBArray>(entries.array()) : std::nullopt);
}
}  // namespace

void FLApplicationShortcutController::obRegister(OBRegistry& r) {
    // The selector names must agree with those used elsewhere: "managedObjectContextDidSave:" is
    // the one initWithLibrary hands to the notification center.
    r.def<C, OBObject>("FLApplicationShortcutController")
        .classMethod("preWarmWithLibrary:annotationProvider:", &preWarmFromRuntime)
        .classMethod("sharedController", &C::sharedController)
        .exposed("_updateShortcuts", &C::_updateShortcuts)
        .function("_performUpdateShortCutsWithCompletion:", &updateFromRuntime)
        .exposed("managedObjectContextDidSave:", &C::managedObjectContextDidSave)
        .exposed("annotationProvider", &C::annotationProvider)
        .exposed("setAnnotationProvider:", &C::setAnnotationProvider)
        .function("currentBookShortcuts", &entriesFromRuntime)
        .function("setCurrentBookShortcuts:", &setEntriesFromRuntime)
        .exposed("mainLibrary", &C::mainLibrary)
        .exposed("setMainLibrary:", &C::setMainLibrary)
        .exposed("coalescedUpdate", &C::coalescedUpdate)
        .exposed("setCoalescedUpdate:", &C::setCoalescedUpdate);
}
