#include "HXDocumentRoot.h"

#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXModelNode.h"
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
    root->_tocModel = HXTOCModel::makeWithContext(context);
    return root;
}

Ref<HXModelNode> HXDocumentRoot::rootNode() const {
    std::lock_guard hold(_lock);
    return _rootNode;
}

void HXDocumentRoot::setRootNode(Ref<HXModelNode> node) {
    willModify();
    std::lock_guard hold(_lock);
    _rootNode = std::move(node);
}

Ref<HXTOCModel> HXDocumentRoot::tocModel() const {
    std::lock_guard hold(_lock);
    return _tocModel;
}

void HXDocumentRoot::setTocModel(Ref<HXTOCModel> model) {
    willModify();
    std::lock_guard hold(_lock);
    _tocModel = std::move(model);
}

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
