/*
 * Turns a node's flow body into a body of fixed-size pages, either from given results or by laying
 * the text out. impl_main runs prepare, then buildFromResults or layOut, tells the delegate and
 * tears the page controller down. While layOut runs, the controller asks this operation for the
 * page count, the storage and the page infos, and pages are appended as it asks. _lock guards the
 * results, body, controller and page list; it is not held across layout or teardown, because the
 * callbacks take it too.
 */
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
#include "app/textbook/model/HXTableInfo.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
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
    // A single column has no gutter, and a negative or non-finite width counts as 0. With two
    // columns and a gutter of 20 the padding below is 10 on the left and 10 on the right.
    const double gutter = columns > 1 && std::isfinite(type.gutterWidth()) ? std::max(0.0, type.gutterWidth()) : 0;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVWPPadding::makeWithTop_left_bottom_right(0, gutter / 2, 0, gutter / 2))),
                               kColumnPaddingProperty);
    map->setObject_forProperty(
        OBValue(Ref<OBObject>(RVWPColumns::makeWithColumnCount(uint64_t(columns)))),
        kColumnsProperty);
    return RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "", map.get(), false);
}

// Either a container by type, or a model object that answers childEnumerator at run time. Null
// gives false, since both casts fail before the selector is asked for.
bool enumeratesChildren(const OBObject* info) {
    static const OBSel childEnumerator = obSel("childEnumerator");
    if (dynamic_cast<const RVDContainerInfo*>(info)) return true;
    return dynamic_cast<const RVKModel*>(info) && obRespondsToSelector(info, childEnumerator);
}

// Depth first through the children; a book's nesting is shallow, so a deeper one is cut off.
constexpr int kMaximumWidgetDepth = 32;

template <class F>
void forEachTextShapeBelow(OBObject& parent, F&& visit, int depth = 0) {
    if (depth >= kMaximumWidgetDepth) return;
    // The reference cast throws on a mismatch instead of giving null, so the parent has to be an
    // RVKModel. A text shape is visited but not descended into.
    for (const Ref<OBObject>& child : dynamic_cast<RVKModel&>(parent).childModelObjects()) {
        if (auto* shape = dynamic_cast<RVWPShapeInfo*>(child.get()))
            visit(*shape);
        else if (enumeratesChildren(child.get()))
            forEachTextShapeBelow(*child, visit, depth + 1);
    }
}

// A widget's texts: those among its children, and its adornment's title and caption (a widget whose children
// leave its adornment out still has them).
template <class F>
void forEachTextShapeOfWidget(RVDInfo* widget, F&& visit) {
    // A null widget visits nothing. An adornment that is also among the children has its texts
    // visited twice; the caller then records the same page for them again.
    if (enumeratesChildren(widget)) forEachTextShapeBelow(*widget, visit);
    auto* adorned = dynamic_cast<HXWWidgetInfo*>(widget);
    if (HXWWidgetAdornmentInfo* adornment = adorned ? adorned->adornmentInfo() : nullptr) forEachTextShapeBelow(*adornment, visit);
}

}  // namespace

Ref<HXReflowableContentPaginationOperation> HXReflowableContentPaginationOperation::
    makeWithContentNode_paginationResults_flowModelContentNodeBody_presentationType_documentRoot_isForegroundPagination_delegate(
        HXModelContentNode* node, HXModelContentNodeReflowablePaginationResults* results, HXModelContentNodeBody* flowBody,
        HXPresentationType* type, HXDocumentRoot* root, bool foreground, OBObject* delegate) {
    Ref<HXReflowableContentPaginationOperation> op = adopt(new HXReflowableContentPaginationOperation());
    // The node is held weakly, so later uses lock it and must cope with null; the results, flow
    // body and document root are held strongly for the operation's life.
    op->_contentNode = Weak<HXModelContentNode>(node);
    op->_results = Ref<HXModelContentNodeReflowablePaginationResults>(results);
    op->_flowBody = Ref<HXModelContentNodeBody>(flowBody);
    // A size-fixed copy, so that changing the caller's page size during the run does not give
    // later pages another size than earlier ones.
    op->_presentationType = type ? type->copyFixingSize() : nullptr;
    op->_documentRoot = Ref<HXDocumentRoot>(root);
    op->_foreground = foreground;
    op->_delegate.set(delegate);
    return op;
}

// For an operation destroyed while it still holds a controller; impl_main has already released it
// when it ends.
HXReflowableContentPaginationOperation::~HXReflowableContentPaginationOperation() { tearDownPageController(true); }

Ref<HXModelContentNode> HXReflowableContentPaginationOperation::contentNode() const { return _contentNode.lock(); }

// Hands out a strong reference taken under the lock, so the object outlives a replacement of the
// field by the running operation. The getters below work the same way.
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
    // Cancelled before the start, or without a flow body or type, nothing is built and the
    // delegate is not told.
    if (!isCancelled() && _flowBody && _presentationType) {
        prepare();
        Ref<HXModelContentNodeReflowablePaginationResults> given = paginationResults();
        // Given results may come from a cache file: checked against the chapter before a page is built.
        if (given && !given->fitsStorageLength(_flowBody->bodyStorage() ? _flowBody->bodyStorage()->length() : 0)) {
            given = nullptr;
            // The misfit results move to _refusedResults, where they stay readable through
            // refusedPaginationResults(), and the run goes on to lay the text out afresh.
            std::lock_guard hold(_lock);
            _refusedResults = std::exchange(_results, nullptr);
        }
        if (given)
            buildFromResults(*given);
        else
            layOut();
        if (!isCancelled()) {
            // The lock keeps the delegate alive through the call. It is told before teardown, so
            // pageController() still answers while it handles the new body.
            auto delegate = _delegate.lock();
            if (delegate) delegate.view->contentPaginationOperation_paginatedNodeBody_forPresentationType(
                              this, paginatedModelContentNodeBody().get(), _presentationType.get());
        }
    }
    // Teardown takes _lock itself, so it has to come before the guard below.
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
        // This is the flow body's own storage, not a copy: the font size set here is seen through
        // the flow body too.
        storage->setFontSize(_presentationType->fontSize());
        storage->setUsesApplicationFontScaling(true);
    }
    // The infos keep the IDs they had in the flow body, so an ID recorded in the results names the
    // same info in either body.
    for (const Ref<OBObject>& info : _flowBody->infos()) body->setNodeUniqueID_forInfo(_flowBody->nodeUniqueIDForInfo(info.get()), info);
    Ref<HXPaginatedPageController> controller =
        HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
            this, _contentNode.lock().get(), nullptr, _presentationType.get());
    // Body, controller and positioner are published under one lock, so another thread sees all of
    // them or none.
    std::lock_guard hold(_lock);
    _paginatedBody = body;
    _pageController = controller;
    _positioner = HXPagePositionController::paginatedPositionerWithDelegate(this);
}

void HXReflowableContentPaginationOperation::buildFromResults(const HXModelContentNodeReflowablePaginationResults& results) {
    // No text is laid out on this path: each page takes its range from the stored hint. A range of
    // location 120 and length 80 gives start 120 and end 200, the end being one past the last
    // character.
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
        // Published before the layout starts, because pageCountForPageController_presentationType
        // writes the growing count into _results while it runs.
        std::lock_guard hold(_lock);
        _results = results;
    }
    Ref<HXPaginatedPageController> controller = pageController();
    if (!controller || isCancelled()) return;
    // The index lies just below the not-found marker, in effect asking for the whole text; the
    // page count this operation answers is what bounds the layout.
    controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    if (isCancelled()) return;
    HXPageHintController* hints = controller->pageHints();
    if (!hints) return;  // torn down by a cancel
    // Set before recordAttachedStoragePages, which looks up pages by character range in these same
    // results.
    results->setPageHints(hints->pageHints());
    Ref<HXModelContentNodeBody> body = paginatedModelContentNodeBody();
    Ref<HXWPStorage> storage = body->bodyStorage();
    if (!storage) return;
    results->setBodyStorageUID(body->nodeUniqueIDForInfo(storage.get()));
    recordAttachedStoragePages(*storage, *results);
}

// The texts standing in the body's drawables (a widget's title and caption, a table's cells) have no range
// of their own in the body: each takes the page of the attachment character its drawable stands at.
void HXReflowableContentPaginationOperation::recordAttachedStoragePages(
    HXWPStorage& storage, HXModelContentNodeReflowablePaginationResults& results) const {
    auto record = [&](const RVWPStorage* text, uint64_t page) {
        if (text) results.assignRelativePageIndex_toStorageUID(page, _flowBody->nodeUniqueIDForInfo(text));
    };
    storage.enumerateAttachmentsInTextRange_usingBlock({0, storage.length()}, [&](RVWPAttachment* attachment, uint64_t at) {
        // The drawable check must stay ahead of the static_cast below, which does no checking of
        // its own. After a cancel the remaining attachments are passed over.
        if (isCancelled() || !attachment || !attachment->isDrawable()) return;
        const Ref<OBObject>& drawable = static_cast<RVWPDrawableAttachment*>(attachment)->drawable();
        // With pages over {0, 100} and {100, 80}, an attachment at character 150 is looked up as
        // {150, 1} and falls on page index 1. One that falls on no page is left out of the
        // results.
        const uint64_t page = results.firstPageIndexIntersectingRange({at, 1});
        if (page == OBNotFound) return;
        if (auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(drawable.get())) {
            forEachTextShapeOfWidget(anchored->widgetInfo(), [&](const RVWPShapeInfo& shape) { record(shape.containedStorage(), page); });
        } else if (auto* table = dynamic_cast<HXTableInfo*>(drawable.get())) {
            for (const Ref<RVWPStorage>& cell : table->allWPStorages()) record(cell.get(), page);
        }
    });
}

// --- the page controller's questions ---

uint64_t HXReflowableContentPaginationOperation::pageCountForPageController_presentationType(OBObject*, HXPresentationType*) {
    uint64_t n;
    Ref<HXPaginatedPageController> controller;
    Ref<HXWPStorage> storage;
    {
        // Takes a snapshot under the lock; the hints are then read without it.
        std::lock_guard hold(_lock);
        n = _pages.size();
        controller = _pageController;
        storage = _paginatedBody ? _paginatedBody->bodyStorage() : nullptr;
    }
    HXPageHintController* hints = controller ? controller->pageHints() : nullptr;
    // Cancelled: no more pages, and none past those laid out (the page being added has no hint yet).
    if (isCancelled()) return hints ? std::min(n, hints->pageCount()) : n;
    // For a text of 1000 characters and three pages, a last hint ending at 700 gives 4 and one
    // ending at 1000 gives 3. Before the first page the answer is 1. An empty text stays at one
    // page, as its hint ends at 0, the storage's length.
    uint64_t count = n + 1;  // one more page to come, unless the last hint reaches the end of the text
    if (n > 0 && hints)
        if (Ref<HXPageHint> last = hints->hintForRelativePageIndex(n - 1))
            if (last->range().end() >= (storage ? storage->length() : 0)) count = n;
    count = std::min(count, kMaximumPageCount);
    std::lock_guard hold(_lock);
    // Keeps the results in step with the answer; the cancelled path above returns without touching
    // them.
    if (_results) _results->setPageCount(count);
    return count;
}

HXWPStorage* HXReflowableContentPaginationOperation::bodyStorageForPageController_presentationType(OBObject*, HXPresentationType*) {
    std::lock_guard hold(_lock);
    return _paginatedBody ? _paginatedBody->bodyStorage().get() : nullptr;  // the flow body holds it too
}

HXModelPageInfo* HXReflowableContentPaginationOperation::pageInfoForPageController_pageIndex_presentationType(
    OBObject* pageController, uint64_t index, HXPresentationType*) {
    // Also bounds the loop below, which adds pages until the index exists.
    if (index >= kMaximumPageCount) return nullptr;
    {
        std::lock_guard hold(_lock);
        // Another controller, or one already released at the end of main, gets no page and cannot
        // make the body grow.
        if (!_pageController || pageController != static_cast<OBObject*>(_pageController.get())) return nullptr;
    }
    // With three pages present, index 5 adds pages 3, 4 and 5 and returns the last. The lock is
    // dropped before addPage, which takes it itself; a null from there, when the body is gone,
    // ends the loop.
    while (true) {
        {
            std::lock_guard hold(_lock);
            if (index < _pages.size()) return _pages[index].get();
        }
        if (!addPage()) return nullptr;
    }
}

// Holds _lock throughout, so nothing called from here may come back into a method of this
// operation that locks. The new page has no character range yet; buildFromResults sets it from the
// hint.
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
    // The text box is the page less its insets: 600 by 800 with 50 on each side leaves 500 by 700,
    // placed at (50, 50). Insets wider than the page give 0, not a negative size.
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
    // The base call goes first, so that the isCancelled() checks already answer true when teardown
    // interrupts a layout.
    OBOperation::impl_cancel();
    tearDownPageController(false);
}

// Cancel passes false, the end of main and the destructor true. After a cancel the same controller
// is therefore torn down a second time, and its teardown() has to bear that.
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
    // The adopted names are the roles in which the page controller and the positioner question
    // this operation. main and cancel are registered as dispatched, the getters as exposed.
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
