#include "HXDocumentRoot.h"

#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelNode.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(HXDocumentRoot);

HXDocumentRoot::HXDocumentRoot() : _contentLoadOperationQueue(OBOperationQueue::make()) {
    _contentLoadOperationQueue->setName("com.orivane.Deskora.contentLoadOperationQueue");
    _contentLoadOperationQueue->setMaxConcurrentOperationCount(1);
}

HXDocumentRoot::~HXDocumentRoot() { _contentLoadOperationQueue->cancelAllOperations(); }

Ref<HXDocumentRoot> HXDocumentRoot::makeWithContext(RVPObjectContext* context) {
    auto root = adopt(new HXDocumentRoot());
    if (context) root->attachToContext(context);
    root->makeModelsInContext();
    return root;
}

void HXDocumentRoot::makeModelsInContext() {
    if (_properties) return;
    RVPObjectContext* context = this->context();
    _stylesheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    _stylesheet->addStyle_withIdentifier(RVWPColumnStyle::defaultStyleWithContext(context).get(),
                                         "RVWPDefaultColumnStyleIdentifier");
    _properties = HXDocumentProperties::makeWithContext(context);
    _tocModel = HXTOCModel::makeWithContext(context);
}

template <class T>
void HXDocumentRoot::replaceService(Ref<T>& field, Ref<T> value, const char* name) {
    std::lock_guard hold(_lock);
    if (field) RVU_ASSERT_FAILURE("-[HXDocumentRoot documentDidLoad]", "expected nil value for '%s'", name);
    field = std::move(value);
}

namespace {
// A service of a subsystem above the model, made by class name; none while it is absent.
Ref<OBObject> makeService(const char* className, const char* initializer, auto... args) {
    OBClass* cls = obClassNamed(className);
    if (!cls) return {};
    Ref<OBObject> service = cls->makeInstance();
    if (service && obRespondsToSelector(service.get(), obSel(initializer))) obSend<void>(service.get(), obSel(initializer), args...);
    return service;
}
}  // namespace

void HXDocumentRoot::impl_documentDidLoad() {
    RVADocumentRoot::impl_documentDidLoad();
    static const OBSel keySel = obSel("databaseKey");
    Ref<OBObject> description = bookDescription();
    std::optional<std::string> bookID;
    if (description && obRespondsToSelector(description.get(), keySel)) bookID = obSend<std::string>(description.get(), keySel);
    replaceService(_bookUserDefaults, bookID && !bookID->empty() ? HXBookUserDefaults::makeWithBookID(bookID) : nullptr,
                   "bookUserDefaults");
    replaceService(_navigationModel,
                   HXDocumentNavigationModel::makeWithDocumentRoot_navigationUnitsNodes(this, std::nullopt),
                   "navigationModel");
    replaceService(_glossaryController,
                   makeService("HXGlossaryController", "initWithModel:documentRoot:", static_cast<OBObject*>(nullptr),
                               static_cast<OBObject*>(this)),
                   "glossaryController");
    replaceService(_searchController,
                   makeService("HXSearchController", "initWithDocumentRoot:", static_cast<OBObject*>(this)),
                   "searchController");
    replaceService(_userDataManager,
                   makeService("HXUserDataManager", "initWithBookDescription:", description.get()), "userDataManager");
}

void HXDocumentRoot::impl_willClose() {
    // From here on the loads' main-thread completions do nothing.
    RVADocumentRoot::impl_willClose();
    Ref<OBObject> annotations;
    Ref<OBObject> search;
    {
        std::lock_guard hold(_lock);
        annotations = std::move(_annotationController);
        search = _searchController;
    }
    static const OBSel teardownSel = obSel("teardown"), indexLoadedSel = obSel("indexLoaded"),
                       cancelSel = obSel("cancelLoadIndex");
    if (annotations && obRespondsToSelector(annotations.get(), teardownSel)) obSend<void>(annotations.get(), teardownSel);
    if (search && obRespondsToSelector(search.get(), indexLoadedSel) && !obSend<bool>(search.get(), indexLoadedSel) &&
        obRespondsToSelector(search.get(), cancelSel))
        obSend<void>(search.get(), cancelSel);
    // No lock of the root is held here: a finishing load may take it. The nodes cancel their own
    // loads first, so none is left loading when its operation ends without running.
    if (Ref<HXModelNode> top = rootNode()) {
        auto cancel = [](HXModelNode* node) {
            if (auto* content = dynamic_cast<HXModelContentNode*>(node)) content->cancelLoading();
        };
        if (auto* container = dynamic_cast<HXModelContainerNode*>(top.get()))
            container->enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) { cancel(node); });
        else
            cancel(top.get());
    }
    _contentLoadOperationQueue->cancelAllOperations();
    _contentLoadOperationQueue->waitUntilAllOperationsAreFinished();
}

Ref<HXModelContentNode> HXDocumentRoot::firstLessonOfChapter(HXModelNode* chapter) const {
    auto* container = dynamic_cast<HXModelContainerNode*>(chapter);
    Ref<HXModelNode> first = container ? container->nodeAtIndex(0) : nullptr;
    if (auto lesson = obCast<HXModelContentNode>(first)) return lesson;
    RVU_ASSERT_FAILURE("-[HXDocumentRoot firstLessonOfChapter:]", "Expecting chapter child node to be a content node");
    return {};
}

Ref<HXModelLink> HXDocumentRoot::linkForNavigationUnitIndex(uint64_t index) const {
    Ref<HXDocumentNavigationModel> model = navigationModel();
    return model ? model->linkForNavigationUnitIndex(index) : nullptr;
}

#define HX_ROOT_FIELD(Type, getter, setter, field)         \
    Type HXDocumentRoot::getter() const {                  \
        std::lock_guard hold(_lock);                       \
        return field;                                      \
    }                                                      \
    void HXDocumentRoot::setter(Type value) {              \
        std::lock_guard hold(_lock);                       \
        field = std::move(value);                          \
    }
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
HX_ROOT_GETTER(Ref<OBObject>, userDataManager, _userDataManager)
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

void HXDocumentRoot::setAnnotationController(Ref<OBObject> controller) {
    std::lock_guard hold(_lock);
    _annotationController = std::move(controller);
}

Ref<OBObject> HXDocumentRoot::reflowablePaginationController() const {
    std::lock_guard hold(_lock);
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

void HXDocumentRoot::obRegister(OBRegistry& r) {
    r.def<HXDocumentRoot, RVADocumentRoot>("HXDocumentRoot")
        .factory([] { return Ref<OBObject>(adopt(new HXDocumentRoot())); })
        .dispatched("documentDidLoad", &HXDocumentRoot::impl_documentDidLoad)
        .dispatched("willClose", &HXDocumentRoot::impl_willClose)
        .exposed("properties", &HXDocumentRoot::properties)
        .exposed("navigationModel", &HXDocumentRoot::navigationModel)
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
        .exposed("reflowablePaginationController", &HXDocumentRoot::reflowablePaginationController)
        .exposed("bookUserDefaults", &HXDocumentRoot::bookUserDefaults);
}
