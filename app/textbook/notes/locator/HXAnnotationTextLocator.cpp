#include "HXAnnotationTextLocator.h"

#include "HXCFISplitter.h"

#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/dispatch/OBOperationQueue.h"

#include <atomic>
#include <memory>

OB_REGISTERS(HXAnnotationTextLocator);

namespace {

constexpr const char* kInit = "-[HXAnnotationTextLocator initWithDocumentRoot:]";
constexpr const char* kLocate = "-[HXAnnotationTextLocator locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:]";
// The search controller's notice that the book's index is loaded (the search folder comes after this one).
constexpr std::string_view kDidLoadIndex = "HXSearchControllerDidLoadIndex";
constexpr std::string_view kDidFailToLoadIndex = "HXSearchControllerDidFailToLoadIndex";

void reportNil(const char* method, const char* what) {
    OBAssertionHandler::reportFormat(method, __FILE__, __LINE__, "invalid nil value for '%s'", what);
}

bool answers(const OBObject* object, OBSel selector) { return object && obRespondsToSelector(object, selector); }

bool isLoaded(const OBObject* index) {
    static const OBSel loaded = obSel("loaded");
    return answers(index, loaded) && obSend<bool>(index, loaded);
}

// The group is left once, whichever of the load's ends comes first.
std::function<void()> leaveOnce(const Ref<OBDispatchGroup>& group) {
    auto left = std::make_shared<std::atomic<bool>>(false);
    return [group, left] {
        if (!left->exchange(true)) group->leave();
    };
}

}  // namespace

Ref<HXAnnotationTextLocator> HXAnnotationTextLocator::makeWithDocumentRoot(HXDocumentRoot* root, double timeout) {
    if (!root) return nullptr;
    Ref<HXAnnotationTextLocator> locator = adopt(new HXAnnotationTextLocator());
    locator->_documentRoot = Ref<HXDocumentRoot>(root);
    locator->_searchIndex = root->searchIndex();
    return locator->p_loadIndex(timeout) ? locator : nullptr;
}

Ref<OBObject> HXAnnotationTextLocator::initWithDocumentRoot(OBObject* root) {
    auto* documentRoot = dynamic_cast<HXDocumentRoot*>(root);
    if (!documentRoot) return nullptr;
    _documentRoot = Ref<HXDocumentRoot>(documentRoot);
    _searchIndex = documentRoot->searchIndex();
    if (p_loadIndex(HXAnnotationTextLocatorIndexLoadTimeout)) return Ref<OBObject>(this);
    _documentRoot = nullptr;
    _searchIndex = nullptr;
    return nullptr;
}

// The book's search controller loads the index when the root has one, so that the index has one loader at a
// time (a second loader would write into it beside the first); otherwise a load operation of our own does.
bool HXAnnotationTextLocator::p_loadIndex(double timeout) {
    // A book without an index (or without an index document) has nothing to load: the locator is made and places
    // nothing, so the book's annotations migrate as they would without it.
    Ref<HXDocumentProperties> properties = _documentRoot->properties();
    if (!_searchIndex || !properties || properties->searchIndexEntry().empty() || isLoaded(_searchIndex.get())) return true;
    static const OBSel loadIndex = obSel("loadIndex"), initLoad = obSel("initWithDelegate:documentRoot:"),
                       finishLoading = obSel("finishLoading");
    Ref<OBDispatchGroup> group = OBDispatchGroup::make();
    group->enter();
    const std::function<void()> done = leaveOnce(group);
    Ref<OBObject> controller = _documentRoot->searchController();
    Ref<OBObject> observer, failureObserver;
    auto failed = std::make_shared<std::atomic<bool>>(false);
    Ref<OBOperationQueue> queue;
    Ref<OBOperation> operation;
    if (answers(controller.get(), loadIndex)) {
        // Heard before the index is asked again, so an end between the two is not missed.
        OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
        observer = center->addObserverForName_object_queue_usingBlock(kDidLoadIndex, controller.get(), nullptr,
                                                                      [done](OBNotification*) { done(); });
        // A failed load marks the index loaded with what it read: that part would place texts it cannot tell apart.
        failureObserver = center->addObserverForName_object_queue_usingBlock(kDidFailToLoadIndex, controller.get(), nullptr,
                                                                             [done, failed](OBNotification*) {
                                                                                 failed->store(true);
                                                                                 done();
                                                                             });
        if (isLoaded(_searchIndex.get()))
            done();
        else
            obSend<void>(controller.get(), loadIndex);
    } else if (OBClass* cls = obClassNamed("HXSearchIndexLoadOperation")) {
        operation = obCast<OBOperation>(cls->makeInstance());
        if (operation && answers(operation.get(), initLoad)) obSend<void>(operation.get(), initLoad, static_cast<OBObject*>(nullptr), static_cast<OBObject*>(_documentRoot.get()));
        if (operation) {
            operation->setCompletionBlock(done);
            queue = OBOperationQueue::make();
            queue->addOperation(operation.get());
        } else {
            done();
        }
    } else {
        done();
    }
    const bool finished = group->wait(obDispatchTimeAfterSeconds(timeout)) == 0;
    for (const Ref<OBObject>& o : {observer, failureObserver})
        if (o) OBNotificationCenter::defaultCenter()->removeObserver(o.get());
    if (!finished) {
        // The load goes on; the index is used once it is loaded, at the next open at the latest.
        if (operation) operation->cancel();
        OBAssertionHandler::reportFormat(kInit, __FILE__, __LINE__, "search index did not load within %.0f seconds", timeout);
        return false;
    }
    if (operation && answers(_searchIndex.get(), finishLoading)) obSend<void>(_searchIndex.get(), finishLoading);
    if (!failed->load() && isLoaded(_searchIndex.get())) return true;
    OBAssertionHandler::reportFormat(kInit, __FILE__, __LINE__, "failed to load search index");
    return false;
}

std::string HXAnnotationTextLocator::p_cfiForText(const std::string& text, const std::string& left, const std::string& right) const {
    static const OBSel unambiguous = obSel("unambiguousCFIForString:");
    if (!answers(_searchIndex.get(), unambiguous)) return {};
    // The contexts tell repeated text apart; when they no longer match the book, the text alone may still.
    if (!left.empty() && !right.empty())
        if (std::string cfi = obSend<std::string>(_searchIndex.get(), unambiguous, std::string_view(left + text + right)); !cfi.empty()) return cfi;
    return obSend<std::string>(_searchIndex.get(), unambiguous, std::string_view(text));
}

bool HXAnnotationTextLocator::locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(
    const std::string& text, const std::string& left, const std::string& right, std::string* contentNodeID,
    std::string* storageID) const {
    if (!contentNodeID || !storageID || !_documentRoot) return false;
    const std::string cfi = p_cfiForText(text, left, right);
    if (cfi.empty()) return false;
    static const OBSel nodeForCfi = obSel("contentNodeForCfi:error:");
    Ref<HXModelContentNode> node;
    if (answers(_documentRoot.get(), nodeForCfi))
        node = obSend<Ref<HXModelContentNode>>(_documentRoot.get(), nodeForCfi, cfi, static_cast<Ref<OBError>*>(nullptr));
    if (!node) {
        reportNil(kLocate, "contentNode");
        return false;
    }
    const std::string nodeID = node->nodeGUID();
    if (nodeID.empty()) {
        reportNil(kLocate, "contentNodeID");
        return false;
    }
    std::string storage = HXCFISplitter::sharedInstance()->storageIDFromCFI(cfi);
    // A CFI without a storage of its own points into the node's body, which the node's identifier names.
    if (storage.empty()) storage = nodeID;
    *contentNodeID = nodeID;
    *storageID = storage;
    return true;
}

void HXAnnotationTextLocator::obRegister(OBRegistry& r) {
    using C = HXAnnotationTextLocator;
    r.def<C, OBObject>("HXAnnotationTextLocator")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("initWithDocumentRoot:", &C::initWithDocumentRoot)
        .exposed("locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:",
                 &C::locateAnnotationText_leftContext_rightContext_contentNodeID_storageID)
        .property("documentRoot", &C::documentRoot, &C::setDocumentRoot)
        .property("searchIndex", &C::searchIndex, &C::setSearchIndex);
}
