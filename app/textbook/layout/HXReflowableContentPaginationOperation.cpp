#include "HXReflowableContentPaginationOperation.h"

#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXPaginatedPageController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXDrawablesZOrder.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include <utility>

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXReflowableContentPaginationOperation);

namespace {

// The engine's column padding and column count properties of a column style.
constexpr int32_t kColumnPaddingProperty = 145;
constexpr int32_t kColumnsProperty = 148;

// One column, or equal columns split by the gutter: the engine takes the gap from the column padding's
// sides and the count from the columns value.
Ref<RVWPColumnStyle> columnStyleFor(RVPObjectContext* context, HXPresentationType& type) {
    const int64_t columns = std::max<int64_t>(1, type.columnCount());
    const double gutter = columns > 1 && std::isfinite(type.gutterWidth()) ? std::max(0.0, type.gutterWidth()) : 0;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVWPPadding::makeWithTop_left_bottom_right(0, gutter / 2, 0, gutter / 2))),
                               kColumnPaddingProperty);
    map->setObject_forProperty(
        OBValue(Ref<OBObject>(RVWPColumns::makeWithColumnCount(uint64_t(columns)))),
        kColumnsProperty);
    return RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "", map.get(), false);
}

}  // namespace

Ref<HXReflowableContentPaginationOperation> HXReflowableContentPaginationOperation::
    makeWithContentNode_paginationResults_flowModelContentNodeBody_presentationType_documentRoot_isForegroundPagination_delegate(
        HXModelContentNode* node, HXModelContentNodeReflowablePaginationResults* results, HXModelContentNodeBody* flowBody,
        HXPresentationType* type, HXDocumentRoot* root, bool foreground, OBObject* delegate) {
    Ref<HXReflowableContentPaginationOperation> op = adopt(new HXReflowableContentPaginationOperation());
    op->_contentNode = Weak<HXModelContentNode>(node);
    op->_results = Ref<HXModelContentNodeReflowablePaginationResults>(results);
    op->_flowBody = Ref<HXModelContentNodeBody>(flowBody);
    op->_presentationType = type ? type->copyFixingSize() : nullptr;
    op->_documentRoot = Ref<HXDocumentRoot>(root);
    op->_foreground = foreground;
    op->_delegate.set(delegate);
    return op;
}

HXReflowableContentPaginationOperation::~HXReflowableContentPaginationOperation() { tearDownPageController(true); }

Ref<HXModelContentNode> HXReflowableContentPaginationOperation::contentNode() const { return _contentNode.lock(); }

Ref<HXModelContentNodeReflowablePaginationResults> HXReflowableContentPaginationOperation::paginationResults() const {
    std::lock_guard hold(_lock);
    return _results;
}

Ref<HXModelContentNodeBody> HXReflowableContentPaginationOperation::paginatedModelContentNodeBody() const {
    std::lock_guard hold(_lock);
    return _paginatedBody;
}

Ref<HXModelContentNodeReflowablePaginationResults> HXReflowableContentPaginationOperation::refusedPaginationResults() const {
    std::lock_guard hold(_lock);
    return _refusedResults;
}

Ref<HXPaginatedPageController> HXReflowableContentPaginationOperation::pageController() const {
    std::lock_guard hold(_lock);
    return _pageController;
}

Ref<OBObject> HXReflowableContentPaginationOperation::delegate() const { return _delegate.object(); }

GFSize HXReflowableContentPaginationOperation::pageSizeForPagePositionController(HXPagePositionController*) {
    return _presentationType ? _presentationType->pageSize() : GFSize{};
}

// --- main ---

void HXReflowableContentPaginationOperation::impl_main() {
    if (!isCancelled() && _flowBody && _presentationType) {
        prepare();
        Ref<HXModelContentNodeReflowablePaginationResults> given = paginationResults();
        // Given results may come from a cache file: checked against the chapter before a page is built.
        if (given && !given->fitsStorageLength(_flowBody->bodyStorage() ? _flowBody->bodyStorage()->length() : 0)) {
            given = nullptr;
            std::lock_guard hold(_lock);
            _refusedResults = std::exchange(_results, nullptr);
        }
        if (given)
            buildFromResults(*given);
        else
            layOut();
        if (!isCancelled()) {
            auto delegate = _delegate.lock();
            if (delegate) delegate.view->contentPaginationOperation_paginatedNodeBody_forPresentationType(
                              this, paginatedModelContentNodeBody().get(), _presentationType.get());
        }
    }
    tearDownPageController(true);
    std::lock_guard hold(_lock);
    _pages.clear();
    if (isCancelled()) _paginatedBody = nullptr;  // a partly built body is dropped
}

void HXReflowableContentPaginationOperation::prepare() {
    RVPObjectContext* context = _documentRoot ? _documentRoot->context() : _flowBody->context();
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context);
    body->setStylesheet(_flowBody->stylesheet());
    Ref<HXWPStorage> storage = _flowBody->bodyStorage();
    body->setBodyStorage(storage);
    if (storage) {
        storage->setFontSize(_presentationType->fontSize());
        storage->setUsesApplicationFontScaling(true);
    }
    for (const Ref<OBObject>& info : _flowBody->infos()) body->setNodeUniqueID_forInfo(_flowBody->nodeUniqueIDForInfo(info.get()), info);
    Ref<HXPaginatedPageController> controller =
        HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
            this, _contentNode.lock().get(), nullptr, _presentationType.get());
    std::lock_guard hold(_lock);
    _paginatedBody = body;
    _pageController = controller;
    _positioner = HXPagePositionController::paginatedPositionerWithDelegate(this);
}

void HXReflowableContentPaginationOperation::buildFromResults(const HXModelContentNodeReflowablePaginationResults& results) {
    const uint64_t count = std::min(results.pageCount(), kMaximumPageCount);
    for (uint64_t i = 0; i < count && !isCancelled(); ++i) {
        HXModelPageInfo* page = addPage();
        const OBRange range = results.hintRangeForRelativePageIndex(i);
        page->setPageStartCharIndex(range.location);
        page->setPageEndCharIndex(range.location + range.length);
    }
}

void HXReflowableContentPaginationOperation::layOut() {
    Ref<HXModelContentNodeReflowablePaginationResults> results = HXModelContentNodeReflowablePaginationResults::make();
    results->setPageCount(1);
    if (Ref<HXModelContentNode> node = _contentNode.lock()) results->setNodeGUID(node->nodeGUID());
    results->setPresentationType(_presentationType->copyFixingSize());
    {
        std::lock_guard hold(_lock);
        _results = results;
    }
    Ref<HXPaginatedPageController> controller = pageController();
    if (!controller || isCancelled()) return;
    controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    if (isCancelled()) return;
    HXPageHintController* hints = controller->pageHints();
    if (!hints) return;  // torn down by a cancel
    results->setPageHints(hints->pageHints());
    Ref<HXModelContentNodeBody> body = paginatedModelContentNodeBody();
    if (Ref<HXWPStorage> storage = body->bodyStorage()) results->setBodyStorageUID(body->nodeUniqueIDForInfo(storage.get()));
    // Storages inside anchored widgets and tables get their pages once those infos exist in the model.
}

// --- the page controller's questions ---

uint64_t HXReflowableContentPaginationOperation::pageCountForPageController_presentationType(OBObject*, HXPresentationType*) {
    uint64_t n;
    Ref<HXPaginatedPageController> controller;
    Ref<HXWPStorage> storage;
    {
        std::lock_guard hold(_lock);
        n = _pages.size();
        controller = _pageController;
        storage = _paginatedBody ? _paginatedBody->bodyStorage() : nullptr;
    }
    HXPageHintController* hints = controller ? controller->pageHints() : nullptr;
    // Cancelled: no more pages, and none past those laid out (the page being added has no hint yet).
    if (isCancelled()) return hints ? std::min(n, hints->pageCount()) : n;
    uint64_t count = n + 1;  // one more page to come, unless the last hint reaches the end of the text
    if (n > 0 && hints)
        if (Ref<HXPageHint> last = hints->hintForRelativePageIndex(n - 1))
            if (last->range().end() >= (storage ? storage->length() : 0)) count = n;
    count = std::min(count, kMaximumPageCount);
    std::lock_guard hold(_lock);
    if (_results) _results->setPageCount(count);
    return count;
}

HXWPStorage* HXReflowableContentPaginationOperation::bodyStorageForPageController_presentationType(OBObject*, HXPresentationType*) {
    std::lock_guard hold(_lock);
    return _paginatedBody ? _paginatedBody->bodyStorage().get() : nullptr;  // the flow body holds it too
}

HXModelPageInfo* HXReflowableContentPaginationOperation::pageInfoForPageController_pageIndex_presentationType(
    OBObject* pageController, uint64_t index, HXPresentationType*) {
    if (index >= kMaximumPageCount) return nullptr;
    {
        std::lock_guard hold(_lock);
        if (!_pageController || pageController != static_cast<OBObject*>(_pageController.get())) return nullptr;
    }
    while (true) {
        {
            std::lock_guard hold(_lock);
            if (index < _pages.size()) return _pages[index].get();
        }
        if (!addPage()) return nullptr;
    }
}

HXModelPageInfo* HXReflowableContentPaginationOperation::addPage() {
    std::lock_guard hold(_lock);
    if (!_paginatedBody) return nullptr;
    Ref<HXWGutterDrawableStorage> gutter = _paginatedBody->gutterDrawableStorage();
    RVPObjectContext* context = gutter ? gutter->context() : _paginatedBody->context();
    HXPresentationType& type = *_presentationType;
    const GFSize size = type.pageSize();
    const GFEdgeInsets insets = type.contentInsets();
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context);
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size));
    _paginatedBody->addPageInfo(page);
    const GFSize bodySize{std::max(0.0, double(size.width - (insets.left + insets.right))),
                          std::max(0.0, double(size.height - (insets.top + insets.bottom)))};
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({insets.left, insets.top}, bodySize));
    box->setColumnStyle(columnStyleFor(context, type));
    box->setExteriorTextWrap(RVDExteriorTextWrap::make());
    page->addBodyBoxInfo_insertContext(box);
    if (Ref<HXWPStorage> storage = _paginatedBody->bodyStorage()) page->drawablesZOrder()->addDrawable(storage);
    page->drawablesZOrder()->addDrawable(box);
    page->setParent(_contentNode.lock().get());
    _pages.push_back(page);
    return page.get();
}

// --- cancelling ---

void HXReflowableContentPaginationOperation::impl_cancel() {
    OBOperation::impl_cancel();
    tearDownPageController(false);
}

void HXReflowableContentPaginationOperation::tearDownPageController(bool release) {
    Ref<HXPaginatedPageController> controller;
    {
        std::lock_guard hold(_lock);
        // Kept until main ends: a layout still running asks this operation about its pages by this controller.
        controller = release ? std::move(_pageController) : _pageController;
    }
    if (controller) controller->teardown();  // outside the lock: it waits for a running layout, which asks this operation
}

void HXReflowableContentPaginationOperation::obRegister(OBRegistry& r) {
    r.def<HXReflowableContentPaginationOperation, OBOperation>("HXReflowableContentPaginationOperation")
        .adopts("HXPageControllerDelegate")
        .adopts("HXPagePositionControllerDelegate")
        .dispatched("main", &HXReflowableContentPaginationOperation::impl_main)
        .dispatched("cancel", &HXReflowableContentPaginationOperation::impl_cancel)
        .exposed("isForegroundPagination", &HXReflowableContentPaginationOperation::isForegroundPagination)
        .exposed("contentNode", &HXReflowableContentPaginationOperation::contentNode)
        .exposed("paginationResults", &HXReflowableContentPaginationOperation::paginationResults)
        .exposed("paginatedModelContentNodeBody", &HXReflowableContentPaginationOperation::paginatedModelContentNodeBody);
}
