/*
 * Holds the text columns of one body box on a page and answers the text engine's questions about
 * its surroundings, mostly by asking the page layout and its page controller. Validation marks a
 * deflated box as inflated and has the controller fill it; processWidowAndInflation() later cuts
 * the last column to the page's hint, and killColumns() deflates it again. Layouts of drawables in
 * the text are made on demand, remembered in two maps and detached, not forgotten, on deflation.
 * Columns and placements use coordinates relative to the box, so methods that answer in page
 * coordinates add the origin of bodyRect().
 */
#include "HXBodyLayout.h"

#include "HXPageHint.h"
#include "HXPageLayout.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTopicNumberHints.h"

#include <algorithm>

OB_REGISTERS(HXBodyLayout);

// Null when the info is absent or of another type; callers check before using it.
HXModelBodyTextInfo* HXBodyLayout::bodyInfo() const { return dynamic_cast<HXModelBodyTextInfo*>(info()); }

// Null while this layout has no page as parent. The accessors built on it then return null or
// OBNotFound, so a detached body can still be asked.
HXPageLayout* HXBodyLayout::pageLayout() const { return dynamic_cast<HXPageLayout*>(parent()); }

HXPageController* HXBodyLayout::pageController() const {
    HXPageLayout* page = pageLayout();
    return page ? page->pageController() : nullptr;
}

uint64_t HXBodyLayout::relativePageIndex() const {
    HXPageLayout* page = pageLayout();
    return page ? page->relativePageIndex() : OBNotFound;
}

uint64_t HXBodyLayout::bodyIndexInPageLayout() const {
    HXPageLayout* page = pageLayout();
    HXModelPageInfo* pageInfo = page ? page->pageInfo() : nullptr;
    if (!pageInfo) return OBNotFound;
    const auto bodies = pageInfo->modelBodyInfos();
    // Matched by identity of the info object. The resulting position also picks this box's hint
    // out of the page hint, so it must follow the order of modelBodyInfos().
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == info(); });
    return it == bodies.end() ? OBNotFound : uint64_t(it - bodies.begin());
}

// Sets only the flag: the list may still be empty, and stays so for a page past the end of the
// text.
void HXBodyLayout::createColumns() { _hasColumns = true; }

void HXBodyLayout::setColumns(std::vector<Ref<RVWPColumn>> columns) {
    _columns = std::move(columns);
    _hasColumns = true;
}

// The entries in _attached survive, so placementFor() finds the same layouts after the next
// inflation and only has to give them a parent again.
void HXBodyLayout::killColumns() {
    _columns.clear();
    _hasColumns = false;
    removeAttachedLayouts();
}

void HXBodyLayout::removeAttachedLayouts() {
    for (auto& [key, attached] : _attached) {
        HXAttachmentPlacement* placement = attached.placement.get();
        placement->forgetPosition();
        // An inline layout hangs under this body and an anchored one under the page, so each is
        // removed through its own parent. One that is already detached is skipped.
        if (RVDLayout* layout = placement->layout(); layout && layout->parent()) layout->removeFromParent();
    }
}

// Finds or makes the placement of a drawable and makes sure its layout hangs under the right
// container. Null when the drawable is not an RVDInfo, when an anchored one has no page to go to,
// or when no layout can be made.
HXAttachmentPlacement* HXBodyLayout::placementFor(RVWPDrawableAttachment* drawable, bool anchored) {
    auto* info = drawable ? dynamic_cast<RVDInfo*>(drawable->drawable().get()) : nullptr;
    RVDAbstractLayout* container = anchored ? static_cast<RVDAbstractLayout*>(pageLayout()) : this;
    if (!info || !container) return nullptr;
    auto it = _attached.find(drawable);
    if (it == _attached.end()) {
        RVDLayoutController* controller = layoutController();
        // The controller is asked first; a new layout is made here only when there is no
        // controller or it returns none.
        Ref<RVDLayout> layout(controller ? controller->layoutForInfo_childOfLayout(info, container) : nullptr);
        if (!layout) layout = newLayoutForInfo(info);
        if (!layout) return nullptr;
        // An attachment already set as owner is left in place.
        if (auto* owned = dynamic_cast<RVDDrawableInfo*>(info); owned && !owned->owningAttachment())
            owned->setOwningAttachment(drawable);
        Attached entry{Ref<RVWPDrawableAttachment>(drawable), HXAttachmentPlacement::makeWithLayout_anchored(layout, anchored)};
        it = _attached.emplace(drawable, std::move(entry)).first;
        // The raw pointers stay valid because _attached holds the placement and its entries are
        // not erased while the body lives. Both maps must be filled before the layout is added
        // below: addAttachmentLayout() updates the children, and the list of child infos includes
        // only layouts found in this map.
        _placementByLayout.emplace(it->second.placement->layout(), it->second.placement.get());
    }
    HXAttachmentPlacement* placement = it->second.placement.get();
    RVDLayout* layout = placement->layout();
    // True for a new layout without this parent and for one detached by killColumns(); otherwise
    // nothing is added twice.
    if (layout->parent() != container) {
        if (anchored) pageLayout()->addAttachmentLayout(layout);
        else addAttachmentLayout(layout);
    }
    return placement;
}

// Anchored drawables get null here, as inline ones do in validatedLayoutForAnchoredDrawable(), so
// a drawable cannot end up under the wrong container.
RVWPAttachmentLayout* HXBodyLayout::layoutForInlineDrawable(RVWPDrawableAttachment* drawable) {
    return drawable && !drawable->isAnchored() ? placementFor(drawable, false) : nullptr;
}

RVWPAttachmentLayout* HXBodyLayout::validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) {
    HXAttachmentPlacement* placement = drawable && drawable->isAnchored() ? placementFor(drawable, true) : nullptr;
    // The anchored layout is validated before the text receives it; without a layout controller it
    // is returned as it is.
    if (placement)
        if (RVDLayoutController* controller = layoutController()) controller->validateLayoutWithDependencies(placement->layout());
    return placement;
}

// In the container's child order, so updating the children from them changes nothing.
std::vector<Ref<OBObject>> HXBodyLayout::attachedLayoutsIn(RVDAbstractLayout* container, bool anchored) const {
    std::vector<Ref<OBObject>> out;
    if (!container) return out;
    // Children without a placement of this body are skipped. On the page that leaves out the body
    // layouts themselves and drawables anchored in another box, since the map holds only this
    // body's own.
    for (const Ref<RVDAbstractLayout>& child : container->children())
        if (const HXAttachmentPlacement* placement = placementOfLayout(child.get()); placement && placement->isAnchored() == anchored)
            out.emplace_back(child);
    return out;
}

// Null means that the layout was not made through placementFor(), which is how callers tell
// attached drawables from other children.
HXAttachmentPlacement* HXBodyLayout::placementOfLayout(const RVDAbstractLayout* layout) const {
    auto it = _placementByLayout.find(layout);
    return it == _placementByLayout.end() ? nullptr : it->second;
}

std::vector<Ref<OBObject>> HXBodyLayout::currentAnchoredDrawableLayouts() { return attachedLayoutsIn(pageLayout(), true); }

void HXBodyLayout::addAttachmentLayout(OBObject* object) {
    // The cast gives null both for a null object and for one that is not an RVDLayout, so both are
    // reported and ignored.
    auto* layout = dynamic_cast<RVDLayout*>(object);
    if (!layout) {
        OB_REPORT("-[HXBodyLayout addAttachmentLayout:]", "invalid nil value for '%s'", "layout");
        return;
    }
    if (layout->parent() != this) addChild(Ref<RVDAbstractLayout>(layout));
    updateChildrenFromInfo();
}

GFSize HXBodyLayout::impl_maximumFrameSizeForChild(RVDLayout* child) {
    if (const HXAttachmentPlacement* placement = placementOfLayout(child); placement && !placement->isAnchored() && !_columns.empty())
        return _columns.front()->frameBounds().size;
    // Also reached by an inline drawable while there are no columns to take a size from.
    return obSendSuper<GFSize>(this, obClassOf<RVDLayout>(), OB_SEL("maximumFrameSizeForChild:"), child);
}

std::vector<Ref<RVDInfo>> HXBodyLayout::impl_childInfosForLayout() {
    std::vector<Ref<RVDInfo>> infos;
    // The cast needs no check: currentInlineDrawableLayouts() returns only children with a
    // placement, and those are made as RVDLayout.
    for (const Ref<OBObject>& layout : currentInlineDrawableLayouts())
        if (RVDInfo* info = static_cast<RVDLayout*>(layout.get())->info()) infos.emplace_back(info);
    return infos;
}

// The placement is relative to the box: with the box at (10, 5), a drawable at (0, 40) is reported
// at (10, 45). The output is written only when the result is true.
bool HXBodyLayout::pageFrameOfAnchoredLayout(const RVDLayout* layout, GFRect* frame) const {
    const HXAttachmentPlacement* placement = placementOfLayout(layout);
    if (!placement || !placement->isAnchored() || !placement->isPlaced()) return false;
    const GFRect body = bodyRect();
    const GFRect f = placement->frame();
    *frame = {{body.origin.x + f.origin.x, body.origin.y + f.origin.y}, f.size};
    return true;
}

// An unplaced, anchored or unknown child gets an empty reference, so no stale position is given
// after killColumns().
Ref<RVDLayoutGeometry> HXBodyLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (const HXAttachmentPlacement* placement = placementOfLayout(child); placement && !placement->isAnchored() && placement->isPlaced())
        return RVDLayoutGeometry::makeWithFrame(placement->frame());
    return {};
}

void HXBodyLayout::impl_validate() {
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("validate"));
    if (!usesInflation() || !needsInflation()) return;
    // Set before the controller is called, so a page that receives no text still counts as
    // inflated. The report below can therefore fire only if the columns were killed during
    // inflation.
    createColumns();
    if (HXPageController* controller = pageController()) controller->i_inflateColumnsInBodyLayout(this);
    if (needsInflation()) OB_REPORT("-[HXBodyLayout validate]", "still need inflation after validation");
}

void HXBodyLayout::processWidowAndInflation() {
    // A deflated body is inflated at its next validation. One inflated without columns is a page the text
    // ran out before: invalidating it would only inflate it empty again, asking for layout without end.
    if (needsInflation()) {
        invalidate();
        return;
    }
    if (_columns.empty()) return;
    HXPageController* controller = pageController();
    HXPageHint* hint = controller ? controller->i_pageHintForPageIndex(relativePageIndex()) : nullptr;
    RVWPTargetHint* last = hint ? hint->lastHintForBodyIndex(bodyIndexInPageLayout()) : nullptr;
    // Without a hint for this box there is no end to trim to, and the column stays as it is.
    if (!last) return;
    RVWPColumn& column = *_columns.back();
    const uint64_t e = column.range().end();
    const uint64_t h = last->range().end();
    if (e == h) return;
    HXModelBodyTextInfo* body = bodyInfo();
    Ref<HXWPStorage> storage = body ? body->bodyStorage() : nullptr;
    // Taking the smaller end as start keeps the unsigned length from wrapping. With the column
    // ending at 150 and the hint at 130 this is {130, 20}; the automatically numbered footnotes in
    // those 20 characters are counted and passed along with the trim to 130.
    const OBRange between{std::min(e, h), std::max(e, h) - std::min(e, h)};
    const uint64_t footnotes = storage ? storage->autoNumberFootnoteCountForRange(between) : 0;
    column.trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(h, this, footnotes);
}

// OBInvalidRange for a box without columns. The first column replaces that value instead of being
// united with it, so the marker never enters a union.
OBRange HXBodyLayout::columnRange() const {
    OBRange out = OBInvalidRange;
    for (const Ref<RVWPColumn>& column : _columns) out = out.isNotFound() ? column->range() : OBUnionRange(out, column->range());
    return out;
}

// The page decides where the box stands. Without a page, the info's own bounds before rotation are
// used, and without geometry an empty rectangle.
GFRect HXBodyLayout::bodyRect() const {
    HXPageLayout* page = pageLayout();
    return page ? page->bodyRectForChildLayout(this) : (info() && info()->geometry() ? info()->geometry()->boundsBeforeRotation() : GFRect{});
}

uint64_t HXBodyLayout::firstCharacterIndexOverlappingPageRect(GFRect rect) const {
    const GFRect body = bodyRect();
    // The top left corner of the overlap is what gets looked up, so a rectangle starting above or
    // left of the box is clamped to it. For a box at (10, 50) and a rectangle from (0, 0) that
    // reaches into it, the point is (0, 0) in box coordinates.
    const GFRect overlap = GFRectIntersection(rect, body);
    if (GFRectIsNull(overlap)) return OBNotFound;
    // Required by the call; the values are not used afterwards.
    bool atEnd = false, leading = false;
    return RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
        {overlap.origin.x - body.origin.x, overlap.origin.y - body.origin.y}, _columns, false, false, &atEnd, &leading);
}

// The result is relative to the box; callers add the page or root offset.
GFRect HXBodyLayout::rectForSelection(OBRange selection) const {
    return RVWPColumn::rectForSelection_withColumns(selection, _columns);
}

GFPoint HXBodyLayout::pageOriginOfCharacterIndex(uint64_t index) const {
    const GFRect r = rectForSelection({index, 1});
    const GFRect body = bodyRect();
    return {r.origin.x + body.origin.x, r.origin.y + body.origin.y};
}

void HXBodyLayout::layoutSearchForString_options_hitBlock(std::string_view needle, uint64_t options,
                                                         const SearchHitBlock& block) {
    HXModelBodyTextInfo* body = bodyInfo();
    Ref<HXWPStorage> storage = body ? body->bodyStorage() : nullptr;
    // The check for an empty needle also keeps needle.size() - 1 below from wrapping.
    if (_columns.empty() || !storage || needle.empty()) return;
    const OBRange page = OBUnionRange(_columns.front()->range(), _columns.back()->range());
    const uint64_t length = storage->length();
    // The storage may be shorter than the columns' range says. Stopping here guarantees that end
    // is not below page.location, so the subtraction below cannot wrap.
    if (page.location > length) return;
    // A match that starts here and runs on to the next page is found; nothing starting further on.
    const uint64_t end = std::min(page.end(), length);
    // Extends the range by one less than the needle's length, limited by the text that is left.
    // For a page {100, 50}, a needle of 6 ASCII characters and ample text, the range is {100, 55}:
    // a match starting at 149 ends at 155 and fits, one starting at 150 would need 156.
    const OBRange range{page.location, end - page.location + std::min<uint64_t>(length - end, needle.size() - 1)};
    // The callback captures locals by reference, which holds because the loop below runs the
    // search to completion before this method returns.
    Ref<RVWPSearch> search = storage->searchInRange_forString_options_onHit(range, needle, options, [&](RVWPSearchReference* hit) {
        if (block) block(hit, calculatePointFromSearchReference(hit));
    });
    while (!search->isComplete()) search->continueSearch();
}

GFPoint HXBodyLayout::calculatePointFromSearchReference(RVWPSearchReference* hit) {
    const RVWPSelection* selection = hit ? hit->selection().get() : nullptr;
    if (!selection || _columns.empty()) return {};
    // Length 0 gives the position before the first character, so the point does not depend on how
    // far the match runs or whether it crosses a line.
    const GFRect rect = RVWPColumn::rectForSelection_withColumns({selection->range().location, 0}, _columns);
    return rectInRoot(rect).origin;
}

bool HXBodyLayout::allowsDescendersToClip() const {
    HXPageController* controller = pageController();
    return controller && controller->allowsDescendersToClip();
}

Ref<RVDLayoutGeometry> HXBodyLayout::impl_computeLayoutGeometry() { return RVDLayoutGeometry::makeWithFrame(bodyRect()); }

// The text's annotation source is set from the controller's content node, and only when the
// controller says that this layout needs it.
void HXBodyLayout::impl_wasAddedToLayoutController(RVDLayoutController*) {
    HXPageController* controller = pageController();
    HXModelBodyTextInfo* body = bodyInfo();
    if (!controller || !body || !controller->needsAnnotationSourceForLayout(this)) return;
    if (Ref<HXWPStorage> storage = body->bodyStorage()) storage->updateAnnotationSourceWithContentNode(controller->contentNode());
}

// Leaving the controller deflates the box and detaches its drawables, so it has to be inflated
// again before it can show text.
void HXBodyLayout::impl_willBeRemovedFromLayoutController(RVDLayoutController*) { killColumns(); }

// One metrics object serves the whole box, whatever the index; it is made at the first call from
// the body's column style, or from null without a body info.
RVWPColumnMetrics* HXBodyLayout::columnMetricsForCharIndex_outRange(uint64_t, OBRange*) {
    if (!_metrics) {
        HXModelBodyTextInfo* body = bodyInfo();
        _metrics = RVWPColumnStyleMetrics::makeWithStyle(body ? body->columnStyle() : nullptr);
    }
    return _metrics.get();
}

GFSize HXBodyLayout::minSize() {
    return info() && info()->geometry() ? info()->geometry()->size() : GFSize{};
}

GFSize HXBodyLayout::maxSize() {
    const GFRect body = bodyRect();
    const uint32_t flags = autosizeFlags();
    // Each direction is decided by its own flag: a 200 by 300 box that autosizes only in height
    // gives 200 by 100000.
    return {flags & RVWPAutosizeWidth ? 100000.0 : body.size.width, flags & RVWPAutosizeHeight ? 100000.0 : body.size.height};
}

GFSize HXBodyLayout::currentSize() {
    HXModelBodyTextInfo* body = bodyInfo();
    // An autosizing box offers the text its full limits. Any other uses its computed geometry, or
    // bodyRect() as long as there is none.
    return body && body->autosizes() ? maxSize() : (geometry() ? geometry()->size() : bodyRect().size);
}

GFPoint HXBodyLayout::position() {
    // Transforming the zero point yields where the box's own origin lands in its parent; before
    // geometry exists this is the zero point.
    return geometry() ? GFPointApplyAffineTransform({0, 0}, geometry()->transform()) : GFPoint{};
}

uint64_t HXBodyLayout::pageCount() {
    HXPageController* controller = pageController();
    return controller ? controller->pageCount() : 0;
}

// A layout without a controller counts as offscreen.
bool HXBodyLayout::isLayoutOffscreen() {
    RVDLayoutController* controller = layoutController();
    return !controller || controller->isLayoutOffscreen();
}

RVWPOffscreenColumn* HXBodyLayout::previousTargetLastColumn() {
    // A later box of the page follows the page's box before it; the first box the previous page.
    if (HXPageLayout* page = pageLayout()) {
        const auto bodies = page->bodyLayouts();
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == this; });
        if (it != bodies.end() && it != bodies.begin()) {
            const auto& columns = (*(it - 1))->_columns;
            // An earlier box without columns gives null; the search does not go on to the previous
            // page, whose last column would not be the direct predecessor.
            return columns.empty() ? nullptr : columns.back().get();
        }
    }
    HXPageController* controller = pageController();
    return controller ? controller->i_columnPriorToPageIndex(relativePageIndex()) : nullptr;
}

// pageController() is null whenever there is no page, so the OBNotFound that relativePageIndex()
// returns in that case is not passed to the controller. The same holds for the other neighbour
// lookups here.
RVWPTopicNumberHints* HXBodyLayout::previousTargetTopicNumbers() {
    HXPageController* controller = pageController();
    return controller ? controller->i_topicHintsPriorToPageIndex(relativePageIndex()) : nullptr;
}

RVWPOffscreenColumn* HXBodyLayout::nextTargetFirstColumn() {
    HXPageController* controller = pageController();
    return controller ? controller->i_columnAfterPageIndex(relativePageIndex()) : nullptr;
}

RVWPTopicNumberHints* HXBodyLayout::nextTargetTopicNumbers() {
    HXPageController* controller = pageController();
    return controller ? controller->i_topicHintsAfterPageIndex(relativePageIndex()) : nullptr;
}

OBObject* HXBodyLayout::nextTargetFirstChildHint() {
    HXPageController* controller = pageController();
    return controller ? static_cast<OBObject*>(controller->i_firstChildHintAfterPageIndex(relativePageIndex())) : nullptr;
}

// Only the origin moves: with the box at (100, 50) in the root, a rectangle at (110, 70) becomes
// (10, 20) with the same size.
GFRect HXBodyLayout::targetRectForCanvasRect(GFRect rect) {
    const GFRect root = frameInRoot();
    return {{rect.origin.x - root.origin.x, rect.origin.y - root.origin.y}, rect.size};
}

void HXBodyLayout::obRegister(OBRegistry& r) {
    using C = HXBodyLayout;
    // The strings are the selectors by which these methods are found, with a colon for an
    // argument. Names given to dispatched() must match those used with obSendSuper above, such as
    // "validate", for the override and the inherited method to be the same message.
    r.def<C, RVDLayout>("HXBodyLayout")
        .adopts("RVWPLayoutTarget")
        .adopts("RVDLayoutGeometryProvider")
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("needsInflation", &C::needsInflation)
        .exposed("usesInflation", &C::usesInflation)
        .exposed("createColumns", &C::createColumns)
        .exposed("killColumns", &C::killColumns)
        .exposed("processWidowAndInflation", &C::processWidowAndInflation)
        .exposed("bodyIndexInPageLayout", &C::bodyIndexInPageLayout)
        .exposed("columnRange", &C::columnRange)
        .exposed("firstCharacterIndexOverlappingPageRect:", &C::firstCharacterIndexOverlappingPageRect)
        .exposed("pageOriginOfCharacterIndex:", &C::pageOriginOfCharacterIndex)
        .exposed("capturedInfoPositionForAttachment", &C::capturedInfoPositionForAttachment)
        .dispatched("validate", &C::impl_validate)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("maximumFrameSizeForChild:", &C::impl_maximumFrameSizeForChild)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .dispatched("willBeRemovedFromLayoutController:", &C::impl_willBeRemovedFromLayoutController);
}
