/*
 * Builds and tears down the book-wide state of one open textbook. Styles and models are made while
 * the root is constructed, the controllers and per-book services when documentDidLoad runs, and a
 * close stops the loads before the destructor releases everything. Classes found by name are
 * reached through three null-tolerant helpers, so an absent class leaves its field empty instead
 * of stopping the load. Accessors share _lock, which is not recursive, so other objects are
 * messaged outside it; the equation environment and the background-reader count have locks of
 * their own.
 */
#include "HXDocumentRoot.h"

#include "app/textbook/model/HXDocumentRoot+PageLabels.h"

#include "app/textbook/model/HXBookFileReading.h"
#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelNode.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle+Defaults.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(HXDocumentRoot);

HXDocumentRoot::HXDocumentRoot() : _contentLoadOperationQueue(OBOperationQueue::make()) {
    _contentLoadOperationQueue->setName("com.orivane.Deskora.contentLoadOperationQueue");
    // With one operation at a time, impl_willClose has at most one running load to wait for once
    // the queued ones are cancelled.
    _contentLoadOperationQueue->setMaxConcurrentOperationCount(1);
}

// Runs in the destructor body, while the members are still alive, so teardown chooses the release
// order. Left to C++, members would go in reverse order of declaration. _theme is not in
// teardown's list and is released that way, after the stylesheet reference has been dropped.
HXDocumentRoot::~HXDocumentRoot() { teardown(); }

namespace {
// A service or model of a subsystem above the model, made by class name; none while it is absent.
// The initializer (none: the plain instance) is sent boxed, so the class may take its own types.
Ref<OBObject> makeService(const char* className, const char* initializer, auto... args) {
    OBClass* cls = obClassNamed(className);
    if (!cls) return {};
    Ref<OBObject> service = cls->makeInstance();
    // An instance that doesn't answer the initializer is still returned, without having received
    // the arguments. The initializer's own result is ignored, so the object from makeInstance is
    // the one kept, whatever the initializer answers.
    if (service && initializer && obRespondsToSelector(service.get(), obSel(initializer)))
        obSendBoxed(service.get(), obSel(initializer), OBArray{OBValue(args)...});
    return service;
}

// A class method of a class found by name; null while the class or the method is absent.
OBValue sendToClass(const char* className, OBSel selector, const OBArray& args = {}) {
    OBClass* cls = obClassNamed(className);
    // An absent class gives the same null value as a method that answered null, so a caller can't
    // tell the two apart and simply takes its fallback.
    return cls && obRespondsToSelector(cls, selector) ? obSendBoxed(cls, selector, args) : OBValue();
}

// An answer of an object found by name; null when it has none.
OBValue ask(const OBObject* object, OBSel selector, const OBArray& args = {}) {
    // The null check lets calls be chained: asking the description for its asset and the asset for
    // its URL needs no test in between, because a null at one step makes the next one null too.
    return object && obRespondsToSelector(object, selector) ? obSendBoxed(object, selector, args) : OBValue();
}
}  // namespace

// Attaches the root before making the models, because makeModelsInContext reads the context back
// from the root. With a null context the root is still built, and its models are handed that null.
Ref<HXDocumentRoot> HXDocumentRoot::makeWithContext(RVPObjectContext* context) {
    auto root = adopt(new HXDocumentRoot());
    if (context) root->attachToContext(context);
    root->makeModelsInContext();
    return root;
}

void HXDocumentRoot::makeModelsInContext() {
    // _properties doubles as the mark that the models exist, so a second call changes nothing. It
    // also means that a root given properties through setProperties before this call would get no
    // stylesheet, TOC model or page history.
    if (_properties) return;
    RVPObjectContext* context = this->context();
    // Styles come first, so the stylesheet and theme are in place for whatever the model
    // initializers below ask of the root.
    makeStyles(context);
    _properties = HXDocumentProperties::makeWithContext(context);
    _tocModel = HXTOCModel::makeWithContext(context);
    _searchModel = makeService("HXSearchModel", "initWithContext:", context);
    // The glossary receives the root while it is still being filled: styles, properties, TOC model
    // and search model are set by now, but the two search indexes and the page history are not.
    _glossary = makeService("HXModelGlossary", "initWithContext:documentRoot:", context, static_cast<OBObject*>(this));
    _searchIndex = makeService("HXModelSearchIndex", "initWithContext:", context);
    _annotationSearchIndex = makeService("HXAnnotationSearchIndex", "initWithContext:", context);
    _pagespotHistory = HXPageSpotHistory::make();
}

void HXDocumentRoot::makeStyles(RVPObjectContext* context) {
    _stylesheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    // The sheet's own default styles, so a storage made without a style lays out with the same ones.
    Ref<RVSStyle> paragraph = _stylesheet->defaultStyleOfKind(RVSStyleKindParagraph);
    // Only the paragraph style is filled with defaults here. The list and column styles are
    // registered just as the stylesheet hands them out.
    fillParagraphStyleWithDefaults(paragraph.get());
    _stylesheet->addStyle_withIdentifier(paragraph.get(), "RVWPDefaultParagraphStyleIdentifier");
    _stylesheet->addStyle_withIdentifier(_stylesheet->defaultStyleOfKind(RVSStyleKindList).get(),
                                         "RVWPDefaultListStyleIdentifier");
    _stylesheet->addStyle_withIdentifier(_stylesheet->defaultStyleOfKind(RVSStyleKindColumn).get(),
                                         "RVWPDefaultColumnStyleIdentifier");
    static const OBSel tablesSel = obSel("createStylesInStylesheet:presetIndex:colors:alternate:");
    // Asks for preset 0 with no colors and the alternate flag off. The result is not used, and
    // while the class is absent the sheet simply has no table styles from this step.
    sendToClass("RVTTableStyleNetwork", tablesSel, {OBValue(_stylesheet), OBValue(int64_t(0)), OBValue(), OBValue(false)});
    // The theme wraps the stylesheet, so it is made after the default styles are registered; the
    // shape presets in turn need the theme to go into.
    _theme = RVSTheme::makeWithStylesheet(_stylesheet.get());
    RVWPShapeInfo::bootstrapShapePresetsInTheme_alternate(_theme.get(), 0);
}

// Read without _lock: makeStyles sets the theme while the models are being made, before
// documentDidLoad runs.
Ref<RVSTheme> HXDocumentRoot::theme() const { return _theme; }

template <class T>
void HXDocumentRoot::replaceService(Ref<T>& field, Ref<T> value, const char* name) {
    // The new value was built before this lock is taken, since arguments are evaluated before the
    // call. That matters because the makers call getters such as glossary() and navigationModel(),
    // which take the same non-recursive _lock and would deadlock inside it.
    std::lock_guard hold(_lock);
    if (field) RVU_ASSERT_FAILURE("-[HXDocumentRoot documentDidLoad]", "expected nil value for '%s'", name);
    // Reached after the report as well, so the value made by the load wins, even when it is null.
    // Defaults set earlier with setBookUserDefaults, for example, are reported and then replaced.
    field = std::move(value);
}

// The order of the steps matters: the annotation controller is built on the navigation model, and
// the object context comes from the user-data manager, so each is stored before the step that
// reads it back through its getter.
void HXDocumentRoot::impl_documentDidLoad() {
    RVADocumentRoot::impl_documentDidLoad();
    Ref<OBObject> description = bookDescription();
    // Without a description, or with a key that is not a string or is empty, the book gets no user
    // defaults rather than defaults shared under an empty ID.
    const OBValue bookID = askDescription(obSel("databaseKey"));
    replaceService(_bookUserDefaults,
                   bookID.isString() && !bookID.string().empty() ? HXBookUserDefaults::makeWithBookID(bookID.string()) : nullptr,
                   "bookUserDefaults");
    replaceService(_navigationModel,
                   HXDocumentNavigationModel::makeWithDocumentRoot_navigationUnitsNodes(this, std::nullopt),
                   "navigationModel");
    replaceService(_documentLinkResolver, HXDocumentLinkResolver::makeWithDocumentRoot(this), "documentLinkResolver");
    replaceService(_glossaryController,
                   makeService("HXGlossaryController", "initWithModel:documentRoot:", glossary(), static_cast<OBObject*>(this)),
                   "glossaryController");
    replaceService(_searchController,
                   makeService("HXSearchController", "initWithDocumentRoot:", static_cast<OBObject*>(this)),
                   "searchController");
    // The user-data manager lives in this folder but is made by name like the rest, so a test may stand in for it.
    replaceService(_userDataManager,
                   makeService("HXUserDataManager", "initWithBookDescription:", description.get()), "userDataManager");
    static const OBSel mocSel = obSel("newManagedObjectContext"), rescueSel = obSel("rescueDanglingAnnotationsWithDocumentRoot:");
    // With no manager, or one that can't make a context, this stores null; teardown's check for
    // uncommitted changes then finds nothing to ask.
    replaceService(_moc, ask(userDataManager().get(), mocSel).object(), "moc");
    Ref<OBObject> annotations = makeAnnotationController();
    replaceService(_annotationController, annotations, "annotationController");
    // Sent after the controller is stored, so code that follows the root passed here can already
    // find it through annotationController(). A null controller makes this a no-op.
    ask(annotations.get(), rescueSel, {OBValue(static_cast<OBObject*>(this))});
}

// First builds a controller over the shared provider, then lets the serialization manager decide
// whether the book must use its own offline store instead. The first controller is needed even
// when it is discarded, because the third offline check asks it for its highest annotation
// version.
Ref<OBObject> HXDocumentRoot::makeAnnotationController() {
    if (!obClassNamed("HXAnnotationController")) return {};
    static const OBSel urlSel = obSel("bookBundleUrl"), versionSel = obSel("versionString"),
                       managedSel = obSel("isManagedBook"), makeManagerSel = obSel(
                           "annotationSerializationManagerWithAssetID:assetURL:bookVersionString:"
                           "pathToAssetContextDirectory:isManagedBook:"),
                       isOfflineSel = obSel("isAssetOfflineWithAssetID:"),
                       takeOfflineSel = obSel("takeBookOfflineIfManagedWithAnnotationProvider:assetID:"),
                       wentOfflineSel = obSel(
                           "wentOfflineAfterHandleAnnotationProvider:willEncounterAnnotationAssetVersion:"
                           "assetAssetVersion:assetID:assetURL:copyIfGoingOffline:"),
                       maxVersionSel = obSel("maxAnnotationAssetVersion"),
                       offlineProviderSel = obSel("annotationProviderForOfflineDBWithAssetID:"),
                       readSel = obSel("setAnnotationsReadEnabled:"), writeSel = obSel("setAnnotationsWriteEnabled:"),
                       teardownSel = obSel("teardown"),
                       removeSel = obSel("removeOfflineDBFilesWithAssetID:exceptBookVersionString:");
    const OBValue assetID = askDescription(obSel("databaseKey")), assetURL = askDescription(urlSel);
    Ref<HXDocumentProperties> props = properties();
    // The report doesn't end the setup: without properties, the book version and the version
    // string are null in the calls below, and the preview test counts as false.
    if (!props)
        RVU_ASSERT_FAILURE("-[HXDocumentRoot setUpAnnotationController]", "expected to access document properties but it is nil");
    const OBValue bookVersion = props ? OBValue(props->bookVersion()) : OBValue();
    const OBValue versionString = ask(bookVersion.object().get(), versionSel);
    // Two questions in a row: the description for its asset, then the asset for the flag. If
    // either has no answer, the book counts as not managed.
    const bool managed = ask(askDescription(obSel("asset")).object().get(), managedSel).boolValue();
    const OBValue manager = sendToClass("HXAnnotationSerializationManager", makeManagerSel,
                                        {assetID, assetURL, versionString, askDescription(obSel("contextDirectoryPath")), OBValue(managed)});
    Ref<OBObject> provider = suppliedAnnotationProvider();
    if (!provider)
        RVU_ASSERT_FAILURE("-[HXDocumentRoot setUpAnnotationController]", "expected annotationProvider to have been supplied");
    Ref<OBObject> model = navigationModel();
    Ref<OBObject> controller = makeService("HXAnnotationController", "initWithAnnotationProvider:documentNavigationModel:",
                                           provider.get(), model.get());
    const OBObject* m = manager.object().get();
    // The checks run in order and stop at the first yes: already offline, then taken offline as a
    // managed book, then gone offline over the annotation versions. The later calls may change
    // state, so their order and the short circuit are part of the behavior. Without a manager the
    // result is false and the shared provider stays in use.
    const bool offline =
        m && (ask(m, isOfflineSel, {assetID}).boolValue() ||
              ask(m, takeOfflineSel, {OBValue(provider), assetID}).boolValue() ||
              ask(m, wentOfflineSel,
                  {OBValue(provider), ask(controller.get(), maxVersionSel), bookVersion, assetID, assetURL, OBValue(false)})
                  .boolValue());
    if (offline) {
        // The shared store holds annotations of another version: this book keeps its own.
        Ref<OBObject> own = makeService("HXAnnotationController", "initWithAnnotationProvider:documentNavigationModel:",
                                        ask(m, offlineProviderSel, {assetID}).object().get(), model.get());
        ask(own.get(), readSel, {OBValue(true)});
        // Reading is always enabled, writing only for preview or managed books. A preview that is
        // not managed gives true, a managed book gives true, and an ordinary book that went
        // offline gives false, so its annotations can be read but not changed.
        ask(own.get(), writeSel, {OBValue(props && props->isPreview() ? true : managed)});
        // The shared-store controller is told to tear down before its reference is replaced, so it
        // doesn't rely on its release to stop working on that store.
        ask(controller.get(), teardownSel);
        controller = std::move(own);
    }
    // Sent on both paths and only after the store has been chosen, with this book's version string
    // as the one whose files are to be kept.
    ask(m, removeSel, {assetID, versionString});
    return controller;
}

OBValue HXDocumentRoot::askDescription(OBSel selector, const OBArray& args) const {
    // The reference returned by bookDescription() lasts until the call has finished, so the
    // description stays alive even if another thread replaces it meanwhile. _lock is already
    // released, so the description may call back into the root.
    return ask(bookDescription().get(), selector, args);
}

bool HXDocumentRoot::isEPUB() const { return askDescription(obSel("isEpub")).boolValue(); }

bool HXDocumentRoot::shouldHyphenate() const { return askDescription(obSel("autoHyphenate")).boolValue(); }

std::string HXDocumentRoot::swxDocumentBaseResourcePath() const {
    static const OBSel urlSel = obSel("url");
    // Walks from description to asset to URL to path. A break anywhere in that chain, or an answer
    // that is not a URL, ends in the empty string.
    Ref<OBURL> url = ask(askDescription(obSel("asset")).object().get(), urlSel).objectAs<OBURL>();
    return url ? url->path() : std::string();
}

void HXDocumentRoot::resetWithDictionaryRepresentation(const OBValue& dictionary) {
    // The getter's copy keeps the history alive through the reset and leaves _lock free while it
    // runs. Without a page history the dictionary is dropped.
    if (Ref<HXPageSpotHistory> history = pagespotHistory()) history->resetWithDictionaryRepresentation(dictionary);
}

// The lock is held for the whole construction, so two threads asking at once get one environment
// and the second waits. The calls to properties() and bookDescription() take _lock inside
// _equationLock, so code that holds _lock must not call this.
Ref<OBObject> HXDocumentRoot::equationEnvironment() {
    std::lock_guard hold(_equationLock);
    // While the class is absent nothing is cached, so a later call looks for it again. The same
    // goes for a failed construction, which leaves the field null.
    if (_equationEnvironment || !obClassNamed("FormulonEnvironment")) return _equationEnvironment;
    static const OBSel fontsSel = obSel("forceLoadAllMathMLFonts"), fromDataSel = obSel("environmentFromData:"),
                       defaultSel = obSel("defaultEnvironment"), folderSel = obSel("bookBundleUrl");
    // Fonts are loaded before either way of making the environment, and only on calls that get
    // past the cached result.
    sendToClass("RVWPEquationInfo", fontsSel);
    Ref<OBObject> environment;
    Ref<HXDocumentProperties> props = properties();
    if (props && !props->equationEnvironmentEntry().empty()) {
        // The book's own file, read here rather than through the package's data cache, which would map a file
        // of any size and follow a link out of the book.
        Ref<OBURL> folder = obCast<OBURL>(askDescription(folderSel).object());
        // The read is limited to HXBookFileMaximumSize. A missing folder URL or a failed read
        // gives no bytes, which leads to the default environment below.
        std::optional<OBData> bytes =
            folder ? HXReadBookFolderFile(folder->path(), props->equationEnvironmentEntry(), HXBookFileMaximumSize) : std::nullopt;
        if (bytes) environment = sendToClass("FormulonEnvironment", fromDataSel, {OBValue(std::move(*bytes))}).object();
    }
    // Covers every earlier miss alike: no properties, no entry, no bytes, or data that the class
    // could not turn into an environment.
    if (!environment) environment = sendToClass("FormulonEnvironment", defaultSel).object();
    _equationEnvironment = environment;
    return environment;
}

bool HXDocumentRoot::incrementBackgroundReaderCount() {
    std::lock_guard hold(_readerLock);
    // The test and the increment share one lock, so a reader is either counted before the cancel
    // and waited for, or refused. A caller that gets false must not call
    // decrementBackgroundReaderCount.
    if (_cancelled) return false;
    ++_backgroundReaderCount;
    return true;
}

void HXDocumentRoot::decrementBackgroundReaderCount() {
    {
        std::lock_guard hold(_readerLock);
        // An unmatched call is reported and leaves the count at 0. Going to -1 would let the next
        // reader raise it to 0, and a cancel would then return while that reader is still running.
        if (_backgroundReaderCount == 0) {
            RVU_ASSERT_FAILURE("-[HXDocumentRoot decrementBackgroundReaderCount]", "no background reader is running");
            return;
        }
        --_backgroundReaderCount;
    }
    // Notified after the lock is released, so a woken canceller can take it at once. The canceller
    // checks the count again itself, so a wake-up with readers still left is harmless.
    _readerCondition.notify_all();
}

// Blocks until the readers have drained. With two running, the flag refuses a third, the count
// goes from 2 to 1 to 0, and only then does the wait end. A thread that still holds a reader count
// must not call this, as it would wait for itself.
void HXDocumentRoot::cancelOrivanePubRead() {
    std::unique_lock hold(_readerLock);
    _cancelled = true;
    // The wait gives up _readerLock while it sleeps; otherwise no reader could get in to lower the
    // count.
    _readerCondition.wait(hold, [&] { return _backgroundReaderCount <= 0; });
}

bool HXDocumentRoot::isCancelled() const {
    std::lock_guard hold(_readerLock);
    return _cancelled;
}

void HXDocumentRoot::impl_willClose() {
    // From here on the loads' main-thread completions do nothing.
    RVADocumentRoot::impl_willClose();
    Ref<OBObject> annotations;
    Ref<OBObject> search;
    {
        std::lock_guard hold(_lock);
        // The annotation controller is moved out, so annotationController() answers none from here
        // on. The search controller is only copied, because teardown still has to send it
        // documentWillDealloc.
        annotations = std::move(_annotationController);
        search = _searchController;
    }
    static const OBSel teardownSel = obSel("teardown"), indexLoadedSel = obSel("indexLoaded"),
                       cancelSel = obSel("cancelLoadIndex");
    if (annotations && obRespondsToSelector(annotations.get(), teardownSel)) obSend<void>(annotations.get(), teardownSel);
    // The cancel is sent only when the controller answers that its index is not loaded yet. One
    // that can't answer indexLoaded at all is left alone.
    if (search && obRespondsToSelector(search.get(), indexLoadedSel) && !obSend<bool>(search.get(), indexLoadedSel) &&
        obRespondsToSelector(search.get(), cancelSel))
        obSend<void>(search.get(), cancelSel);
    // No lock of the root is held here: a finishing load may take it. The nodes cancel their own
    // loads first, so none is left loading when its operation ends without running.
    if (Ref<HXModelNode> top = rootNode()) {
        // Nodes that are not content nodes are skipped. The walk below ignores its stop flag, so
        // it visits the whole subtree; a root node that is not a container is handled by itself.
        auto cancel = [](HXModelNode* node) {
            if (auto* content = dynamic_cast<HXModelContentNode*>(node)) content->cancelLoading();
        };
        if (auto* container = dynamic_cast<HXModelContainerNode*>(top.get()))
            container->enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) { cancel(node); });
        else
            cancel(top.get());
    }
    // Cancelling first drops the queued loads, so the wait covers only what is already running.
    // The closing thread blocks here, so a load must not wait for that thread in order to finish.
    _contentLoadOperationQueue->cancelAllOperations();
    _contentLoadOperationQueue->waitUntilAllOperationsAreFinished();
}

// From the root's release: the services hear of it first, then everything goes in the book's order.
void HXDocumentRoot::teardown() {
    // Must run only once, because the queue is dereferenced and then set to null. The fields are
    // used without _lock, since this runs from the destructor, when no counted reference to the
    // root remains.
    static const OBSel deallocSel = obSel("documentWillDealloc"),
                       changesSel = obSel("hasChanges");
    // Sent before anything is released, so the controller hears of the end while its models still
    // exist.
    ask(_searchController.get(), deallocSel);
    _navigationModel = nullptr;
    _documentLinkResolver = nullptr;
    // Already null after a close. For a root that was never closed, the controller is just
    // released here, without the teardown message impl_willClose sends.
    _annotationController = nullptr;
    // The history may outlive the root through a reference from pagespotHistory(), so its delegate
    // is cleared first.
    if (_pagespotHistory) _pagespotHistory->setDelegate(nullptr);
    _pagespotHistory = nullptr;
    _themeProvider = nullptr;
    _rootNode = nullptr;
    _properties = nullptr;
    _stylesheet = nullptr;
    _tocModel = nullptr;
    _searchModel = nullptr;
    _libraryDatabaseKey.clear();
    _bookDescription = nullptr;
    _zipPackage.clear();
    _glossary = nullptr;
    _searchIndex = nullptr;
    _annotationSearchIndex = nullptr;
    _equationEnvironment = nullptr;
    // Only cancels and does not wait; waiting for the running load is impl_willClose's part.
    _contentLoadOperationQueue->cancelAllOperations();
    _contentLoadOperationQueue = nullptr;
    _bookUserDefaults = nullptr;
    _suppliedAnnotationProvider = nullptr;
    // Checked while the context still exists, and only reported: uncommitted changes are not saved
    // here. The context is then released before the manager that made it.
    if (ask(_moc.get(), changesSel).boolValue())
        RVU_ASSERT_FAILURE("-[HXDocumentRoot teardown]", "User Data managed object context has uncommitted changes.");
    _moc = nullptr;
    _userDataManager = nullptr;
    _glossaryController = nullptr;
    _searchController = nullptr;
}

Ref<HXModelContentNode> HXDocumentRoot::firstLessonOfChapter(HXModelNode* chapter) const {
    auto* container = dynamic_cast<HXModelContainerNode*>(chapter);
    Ref<HXModelNode> first = container ? container->nodeAtIndex(0) : nullptr;
    if (auto lesson = obCast<HXModelContentNode>(first)) return lesson;
    // Reached for a null chapter, for one that is not a container, and for a first child that is
    // not a content node; each is reported and gives none.
    RVU_ASSERT_FAILURE("-[HXDocumentRoot firstLessonOfChapter:]", "Expecting chapter child node to be a content node");
    return {};
}

Ref<HXModelLink> HXDocumentRoot::linkForNavigationUnitIndex(uint64_t index) const {
    // None until documentDidLoad has made the model. The local reference keeps the model alive for
    // the lookup after _lock is released.
    Ref<HXDocumentNavigationModel> model = navigationModel();
    return model ? model->linkForNavigationUnitIndex(index) : nullptr;
}

// Getters return a copy made under _lock, so the caller's reference survives a later set. These
// setters skip willModify; the persistent models' setters below call it before taking _lock, so
// code it reaches can still use the getters.
#define HX_ROOT_FIELD(Type, getter, setter, field)         \
    Type HXDocumentRoot::getter() const {                  \
        std::lock_guard hold(_lock);                       \
        return field;                                      \
    }                                                      \
    void HXDocumentRoot::setter(Type value) {              \
        std::lock_guard hold(_lock);                       \
        field = std::move(value);                          \
    }
// The description and the supplied provider must be set before documentDidLoad, which builds the
// defaults, the user-data manager and the annotation controller from them. Setting them later
// rebuilds none of these.
HX_ROOT_FIELD(Ref<OBObject>, bookDescription, setBookDescription, _bookDescription)
HX_ROOT_FIELD(std::string, zipPackage, setZipPackage, _zipPackage)
HX_ROOT_FIELD(std::string, libraryDatabaseKey, setLibraryDatabaseKey, _libraryDatabaseKey)
HX_ROOT_FIELD(Ref<OBObject>, suppliedAnnotationProvider, setSuppliedAnnotationProvider, _suppliedAnnotationProvider)
#undef HX_ROOT_FIELD

// The persistent models: each change is announced first.
#define HX_ROOT_MODEL(Type, getter, setter, field) \
    Type HXDocumentRoot::getter() const {          \
        std::lock_guard hold(_lock);               \
        return field;                              \
    }                                              \
    void HXDocumentRoot::setter(Type value) {      \
        willModify();                              \
        std::lock_guard hold(_lock);               \
        field = std::move(value);                  \
    }
HX_ROOT_MODEL(Ref<HXModelNode>, rootNode, setRootNode, _rootNode)
HX_ROOT_MODEL(Ref<HXTOCModel>, tocModel, setTocModel, _tocModel)
HX_ROOT_MODEL(Ref<HXDocumentProperties>, properties, setProperties, _properties)
#undef HX_ROOT_MODEL

#define HX_ROOT_GETTER(Type, getter, field) \
    Type HXDocumentRoot::getter() const {  \
        std::lock_guard hold(_lock);       \
        return field;                      \
    }
HX_ROOT_GETTER(Ref<HXDocumentNavigationModel>, navigationModel, _navigationModel)
HX_ROOT_GETTER(Ref<OBObject>, glossaryController, _glossaryController)
HX_ROOT_GETTER(Ref<OBObject>, searchController, _searchController)
HX_ROOT_GETTER(Ref<HXDocumentLinkResolver>, documentLinkResolver, _documentLinkResolver)
HX_ROOT_GETTER(Ref<OBObject>, userDataManager, _userDataManager)
HX_ROOT_GETTER(Ref<OBObject>, moc, _moc)
HX_ROOT_GETTER(Ref<OBObject>, searchModel, _searchModel)
HX_ROOT_GETTER(Ref<OBObject>, glossary, _glossary)
HX_ROOT_GETTER(Ref<OBObject>, searchIndex, _searchIndex)
HX_ROOT_GETTER(Ref<OBObject>, annotationSearchIndex, _annotationSearchIndex)
HX_ROOT_GETTER(Ref<HXPageSpotHistory>, pagespotHistory, _pagespotHistory)
#undef HX_ROOT_GETTER

Ref<HXThemeProvider> HXDocumentRoot::themeProvider() const {
    std::lock_guard hold(_lock);
    return _themeProvider;
}

void HXDocumentRoot::setThemeProvider(Ref<HXThemeProvider> provider) {
    std::lock_guard hold(_lock);
    _themeProvider = std::move(provider);
}

Ref<OBObject> HXDocumentRoot::annotationController() const {
    std::lock_guard hold(_lock);
    return _annotationController;
}

// A controller set before documentDidLoad is reported there and replaced, even by none when the
// controller class is absent.
void HXDocumentRoot::setAnnotationController(Ref<OBObject> controller) {
    std::lock_guard hold(_lock);
    _annotationController = std::move(controller);
}

Ref<OBObject> HXDocumentRoot::reflowablePaginationController() const {
    std::lock_guard hold(_lock);
    // Gives a counted reference while the controller lives and none once it is gone, so callers
    // must check the result each time.
    return _reflowablePaginationController.lock();
}

void HXDocumentRoot::setReflowablePaginationController(OBObject* controller) {
    std::lock_guard hold(_lock);
    _reflowablePaginationController = Weak<OBObject>(controller);
}

Ref<HXBookUserDefaults> HXDocumentRoot::bookUserDefaults() const {
    std::lock_guard hold(_lock);
    return _bookUserDefaults;
}

void HXDocumentRoot::setBookUserDefaults(Ref<HXBookUserDefaults> defaults) {
    std::lock_guard hold(_lock);
    _bookUserDefaults = std::move(defaults);
}

// The strings are the names by which other code reaches these members at run time, so renaming a
// C++ method leaves callers working only if its string stays the same. A colon in a name marks an
// argument.
void HXDocumentRoot::obRegister(OBRegistry& r) {
    // The factory makes a bare root, with a load queue but no context, styles or models. Whoever
    // creates one by class name must attach it and then call makeModelsInContext.
    r.def<HXDocumentRoot, RVADocumentRoot>("HXDocumentRoot")
        .factory([] { return Ref<OBObject>(adopt(new HXDocumentRoot())); })
        .dispatched("documentDidLoad", &HXDocumentRoot::impl_documentDidLoad)
        .dispatched("willClose", &HXDocumentRoot::impl_willClose)
        .exposed("properties", &HXDocumentRoot::properties)
        .exposed("navigationModel", &HXDocumentRoot::navigationModel)
        .exposed("documentLinkResolver", &HXDocumentRoot::documentLinkResolver)
        .exposed("bookDescription", &HXDocumentRoot::bookDescription)
        .exposed("firstLessonOfChapter:", &HXDocumentRoot::firstLessonOfChapter)
        .exposed("linkForNavigationUnitIndex:", &HXDocumentRoot::linkForNavigationUnitIndex)
        .exposed("orivanePubDocId", &HXDocumentRoot::orivanePubDocId)
        .exposed("rootNode", &HXDocumentRoot::rootNode)
        .exposed("tocModel", &HXDocumentRoot::tocModel)
        .exposed("isCorrupt", &HXDocumentRoot::isCorrupt)
        .exposed("setIsCorrupt:", &HXDocumentRoot::setIsCorrupt)
        .exposed("contentLoadOperationQueue", &HXDocumentRoot::contentLoadOperationQueue)
        .exposed("themeProvider", &HXDocumentRoot::themeProvider)
        .exposed("annotationController", &HXDocumentRoot::annotationController)
        .exposed("glossary", &HXDocumentRoot::glossary)
        .exposed("reflowablePaginationController", &HXDocumentRoot::reflowablePaginationController)
        .exposed("bookUserDefaults", &HXDocumentRoot::bookUserDefaults)
        .exposed("isEPUB", &HXDocumentRoot::isEPUB)
        .exposed("shouldHyphenate", &HXDocumentRoot::shouldHyphenate)
        .exposed("writingDirection", &HXDocumentRoot::writingDirection)
        .exposed("theme", &HXDocumentRoot::theme)
        .exposed("swxDocumentBaseResourcePath", &HXDocumentRoot::swxDocumentBaseResourcePath)
        .exposed("pagespotHistory", &HXDocumentRoot::pagespotHistory)
        .exposed("bookspotHistorySlave", &HXDocumentRoot::bookspotHistorySlave)
        .exposed("resetWithDictionaryRepresentation:", &HXDocumentRoot::resetWithDictionaryRepresentation)
        .exposed("equationEnvironment", &HXDocumentRoot::equationEnvironment)
        .exposed("incrementBackgroundReaderCount", &HXDocumentRoot::incrementBackgroundReaderCount)
        .exposed("decrementBackgroundReaderCount", &HXDocumentRoot::decrementBackgroundReaderCount)
        .exposed("cancelOrivanePubRead", &HXDocumentRoot::cancelOrivanePubRead)
        .exposed("moc", &HXDocumentRoot::moc)
        .exposed("userDataManager", &HXDocumentRoot::userDataManager)
        .exposed("suppliedAnnotationProvider", &HXDocumentRoot::suppliedAnnotationProvider)
        .adopts("SWXDocumentResourceOwning");
    // The required name must match the exposed swxDocumentBaseResourcePath entry above, which is
    // how the root meets the protocol it adopts.
    r.protocol("SWXDocumentResourceOwning").required<std::string()>("swxDocumentBaseResourcePath");
    hxRegisterDocumentRootPageLabels(r);  // its page-label and identity additions, once the class exists
}
