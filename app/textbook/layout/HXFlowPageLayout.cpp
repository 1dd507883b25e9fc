/*
 * Lays out a flow page chunk by chunk, with the page controller's table as the source of every
 * position. Validation makes one body layout per chunk; a chunk's text is laid out when a request,
 * a lookup or the background timer reaches it. Its real height then goes into the table, the
 * chunks from there on are invalidated, and the gutter drawables are placed in a pass that must
 * follow before the next validation. That pass differs by mode: regular flow puts drawables beside
 * their lines, compact flow stacks them below the chunk's text.
 */
#include "HXFlowPageLayout.h"

#include "HXFlowPageController.h"
#include "HXFlowStyleProvider.h"
#include "HXPagePositionController.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXFlowPageLayout);

namespace {
#define HX_REPORT(selector, ...) OB_REPORT("-[HXFlowPageLayout " selector "]", __VA_ARGS__)

// Touching counts as meeting. An empty dirty range at 100 meets both 50–100 and 100–150, so a
// change exactly between two chunks has both laid out again. OBNotFound means nothing is dirty.
bool rangesMeet(OBRange dirty, OBRange range) {
    return dirty.location != OBNotFound && dirty.location <= range.end() && range.location <= dirty.end();
}

// A layout without geometry yields a zero rectangle, so callers can do arithmetic on the result
// without checking first.
GFRect frameOf(const RVDLayout* layout) {
    return layout && layout->geometry() ? layout->geometry()->frame() : GFRect{};
}
}  // namespace

// Removal from the layout controller normally ends the timer. If that did not happen it is
// reported and stopped here, so the run loop does not keep an entry for a page that is gone.
HXFlowPageLayout::~HXFlowPageLayout() {
    if (!_layoutTimer) return;
    HX_REPORT("dealloc", "layout timer should have been destroyed when we were removed from the layout controller");
    _layoutTimer->invalidate();
}

// Creation and life in a layout controller.

void HXFlowPageLayout::impl_initWithInfo(RVDInfo* info) {
    obSendSuper<void>(this, obClassOf<HXPageLayout>(), OB_SEL("initWithInfo:"), info);
    HXModelPageInfo* page = pageInfo();
    // The page's height follows the chunks as they are measured, which a page of fixed size could
    // not do.
    if (!page || !page->autosizes()) HX_REPORT("initWithInfo:", "flow pages must autosize");
    Ref<HXWPStorage> storage = page ? page->bodyStorage() : nullptr;
    // Without body text there is no layout manager and no style provider; p_layoutBodyLayout and
    // the paragraph style lookup both test for that.
    if (!storage) return;
    _layoutManager = RVWPLayoutManager::makeWithStorage_owner(storage.get(), this);
    _styleProviderObject = HXFlowStyleProvider::makeWithStorage(storage.get());
    _layoutManager->setStyleProvider(_styleProviderObject.get());
}

// No controller at all counts as off screen.
bool HXFlowPageLayout::onScreen(RVDLayoutController* controller) const {
    return controller && !controller->isLayoutOffscreen();
}

void HXFlowPageLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXPageLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    // Only a shown page lays out ahead in the background; an offscreen one does just what its
    // requests ask for.
    if (!onScreen(controller)) return;
    if (_layoutTimer) {
        HX_REPORT("wasAddedToLayoutController:", "expected nil value for '%s'", "mLayoutTimer");
        // The field is overwritten below, so an old timer left running could no longer be stopped
        // from here.
        _layoutTimer->invalidate();
    }
    HXFlowPageController* pageController = flowPageController();
    if (!pageController || pageController->isTornDown()) return;
    // The timer holds this layout weakly: it never keeps a page alive, and a tick after the page went does nothing.
    Weak<HXFlowPageLayout> weak(this);
    _layoutTimer = OBTimer::timerWithTimeInterval_repeats_block(kLayoutInterval, true, [weak](OBTimer* timer) {
        if (Ref<HXFlowPageLayout> layout = weak.lock())
            layout->p_layoutNextBodyLayout();
        else
            timer->invalidate();
    });
    // Ticks arrive on the main run loop in its default mode, which makes background layout
    // main-thread work. That is why each tick does no more than one chunk.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_layoutTimer.get(), OBDefaultRunLoopMode);
}

void HXFlowPageLayout::impl_willBeRemovedFromLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXPageLayout>(), OB_SEL("willBeRemovedFromLayoutController:"), controller);
    // Must happen on the way out, because the destructor treats a remaining timer as an error.
    stopBackgroundLayout();
}

void HXFlowPageLayout::stopBackgroundLayout() {
    // The field is emptied before the timer is invalidated, so a second call finds nothing to do.
    // The local reference keeps the timer alive to the end, even when the call comes from its own
    // tick.
    if (Ref<OBTimer> timer = std::move(_layoutTimer)) timer->invalidate();
}

// Every method here goes through this check. Null means the page is outside a section, has another
// kind of controller, or its controller is torn down; the callers then do nothing or return a
// neutral value.
HXFlowPageController* HXFlowPageLayout::flowPageController() const {
    if (!dynamic_cast<RVDLayout*>(parent())) return nullptr;  // out of its section: nothing to lay out for
    auto* controller = dynamic_cast<HXFlowPageController*>(pageController());
    return controller && !controller->isTornDown() ? controller : nullptr;
}

HXModelBodyTextInfo* HXFlowPageLayout::bodyInfo() const {
    HXModelPageInfo* page = pageInfo();
    const std::vector<Ref<HXModelBodyTextInfo>> bodies = page ? page->modelBodyInfos() : std::vector<Ref<HXModelBodyTextInfo>>{};
    // Several bodies are reported and the first is used; none is reported and gives null.
    if (bodies.size() != 1) HX_REPORT("bodyInfo", "should only have one body info");
    return bodies.empty() ? nullptr : bodies.front().get();
}

bool HXFlowPageLayout::hasBodyFlow() const {
    auto* page = dynamic_cast<HXModelFlowPageInfo*>(pageInfo());
    return page && page->hasBodyFlow();
}

bool HXFlowPageLayout::isCompactFlow() const {
    HXFlowPageController* controller = flowPageController();
    HXPageControllerDelegate* delegate = controller ? controller->delegate() : nullptr;
    // When there is no controller or delegate to ask, the page behaves as regular flow.
    return delegate && delegate->isCompactFlowPresentationForPageController(controller);
}

// The page layout's questions.

void HXFlowPageLayout::impl_validate() {
    // The frame worked out after this includes the gutter overhang, so a pass still waiting would
    // leave the page too short. Whoever calls layoutChunk therefore has to call
    // p_layoutGutterDrawables as well.
    if (_firstBodyIndexNeedingGutterLayout != OBNotFound)
        HX_REPORT("validate", "should have laid out gutter drawables immediately after body layouts so our current "
                              "geometry can account for overhanging gutter drawables");
    obSendSuper<void>(this, obClassOf<HXPageLayout>(), OB_SEL("validate"));
    HXFlowPageController* controller = flowPageController();
    if (!controller) return;
    // Chunks are made once, at the first validation that finds the controller. An empty text has
    // none and comes through here again each time, adding nothing.
    if (_flowBodyLayouts.empty()) {
        controller->prepareForLayout();
        const uint64_t count = controller->i_bodyCount();
        // Added all at once: a chapter has hundreds of chunks, and each change of the child list walks it.
        std::vector<Ref<RVDAbstractLayout>> next = children();
        for (uint64_t i = 0; i < count; ++i) {
            Ref<RVDLayout> made = newLayoutForInfo(controller->i_infoForBodyIndex(i));
            auto* body = dynamic_cast<HXFlowBodyLayout*>(made.get());
            // A layout of another class cannot hold a chunk and is left out of all the lists.
            if (!body) continue;
            // The body finds its rectangle and text range in the controller's table through this
            // index. Other methods use the position in _flowBodyLayouts for the same lookup, so
            // the two must agree.
            body->setBodyIndex(uint32_t(i));
            _flowBodyLayouts.emplace_back(body);
            _bodyLayouts.emplace_back(body);
            next.emplace_back(made);
        }
        setChildren(std::move(next));
    }
    // Done at each validation, not just the first, so chunks invalidated by a height change above
    // them take their new positions from the table.
    if (RVDLayoutController* layoutController = this->layoutController())
        for (const Ref<HXFlowBodyLayout>& body : _flowBodyLayouts) layoutController->validateLayoutWithDependencies(body.get());
}

Ref<RVDLayoutGeometry> HXFlowPageLayout::impl_computeLayoutGeometry() {
    // The page does not add up its own height; the controller does, from the table. Without a
    // controller the frame is empty.
    HXFlowPageController* controller = flowPageController();
    return RVDLayoutGeometry::makeWithFrame(controller ? controller->i_rectForPageLayout() : GFRect{});
}

OBClass* HXFlowPageLayout::impl_repClassOverride() { return obClassNamed("HXFlowPageRep"); }

GFRect HXFlowPageLayout::bodyRectForChildLayout(const RVDLayout* child) const {
    auto* body = dynamic_cast<const HXFlowBodyLayout*>(child);
    HXFlowPageController* controller = flowPageController();
    // Chunk rectangles are looked up each time and not stored here, so a height set for an earlier
    // chunk shows up as soon as this is asked again. Other children use the base class's rule.
    if (body && controller) return controller->i_rectForBodyIndex(body->bodyIndex());
    return HXPageLayout::bodyRectForChildLayout(child);
}

Ref<RVDLayoutGeometry> HXFlowPageLayout::layoutGeometryForLayout(RVDLayout* child) {
    // The order matters. A gutter drawable keeps the place moveGutterLayout gave it, then the base
    // class may answer, and only a floating drawable that neither knows is scaled from its info's
    // geometry.
    auto placed = _gutterPlacements.find(child);
    if (placed != _gutterPlacements.end()) return placed->second.geometry;
    if (Ref<RVDLayoutGeometry> anchored = HXPageLayout::layoutGeometryForLayout(child)) return anchored;
    if (!child || !scalesFloatingLayouts() || !isFloatingLayout(child)) return nullptr;
    Ref<RVDLayoutGeometry> own = child->layoutGeometryFromInfo();
    return own ? adjustLayoutGeometry_forLayout(own.get(), child) : nullptr;
}

Ref<RVSStyle> HXFlowPageLayout::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) {
    auto* provider = dynamic_cast<HXFlowStyleProvider*>(_styleProviderObject.get());
    // A page made without body text has no provider. The style is then null and effectiveRange is
    // left unwritten.
    return provider ? provider->paragraphStyleAtParIndex_effectiveRange(paragraph, effectiveRange) : nullptr;
}

// Scaling floating drawables.

double HXFlowPageLayout::scaleForPageWidth() const {
    HXFlowPageController* controller = flowPageController();
    HXPagePositionController* positioner = controller ? controller->pagePositionController() : nullptr;
    // A page half as wide as kUnscaledPageWidth gives 0.5. Without a positioner the answer is 1,
    // which the callers read as no scaling.
    return positioner ? positioner->pageSize().width / kUnscaledPageWidth : 1;
}

bool HXFlowPageLayout::scalesFloatingLayouts() {
    HXFlowPageController* controller = flowPageController();
    HXPageControllerDelegate* delegate = controller ? controller->delegate() : nullptr;
    // Scaling is the delegate's choice; without one, floating drawables keep their size.
    return delegate && delegate->shouldScaleFlowLayoutsForPageController(controller);
}

bool HXFlowPageLayout::isFloatingLayout(const RVDLayout* layout) {
    if (!layout) return false;
    for (const Ref<RVDLayout>& floating : floatingDrawableLayouts())
        if (floating.get() == layout) return true;
    return false;
}

// Scales only floating drawables, and only when the delegate wants it. Other layouts get their
// geometry back as it was.
Ref<RVDLayoutGeometry> HXFlowPageLayout::adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout* layout) {
    if (!geometry) return nullptr;
    const double scale = scaleForPageWidth();
    // A page width of zero would give scale 0 and make the drawable vanish, and a value that is
    // not finite would spoil its transform. Both leave the geometry unscaled.
    if (scale == 1 || !std::isfinite(scale) || scale <= 0 || !scalesFloatingLayouts() || !isFloatingLayout(layout))
        return Ref<RVDLayoutGeometry>(geometry);
    // The size stays and the scale is put after the drawable's own transform, so its position
    // shrinks along with it: at scale 0.5 a drawable at x 200 and 100 wide ends up at 100 and 50
    // wide.
    return RVDLayoutGeometry::makeWithSize_transform(
        geometry->size(), GFAffineTransformConcat(geometry->transform(), GFAffineTransformMakeScale(scale, scale)));
}

Ref<RVDLayoutGeometry> HXFlowPageLayout::adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                                         RVDLayoutGeometry*,
                                                                                         RVDLayout* layout) {
    if (!image) return nullptr;
    // The image goes by the same conditions and the same factor as its layout above. If the two
    // differed, the picture would no longer fit its frame.
    if (!scalesFloatingLayouts() || !isFloatingLayout(layout)) return Ref<RVDLayoutGeometry>(image);
    const double scale = scaleForPageWidth();
    if (scale == 1 || !std::isfinite(scale) || scale <= 0) return Ref<RVDLayoutGeometry>(image);
    return RVDLayoutGeometry::makeWithSize_transform(
        image->size(), GFAffineTransformConcat(image->transform(), GFAffineTransformMakeScale(scale, scale)));
}

// Laying chunks out.

void HXFlowPageLayout::p_layoutBodyLayout(HXFlowBodyLayout* body) {
    HXFlowPageController* controller = flowPageController();
    if (!body || !controller || !_layoutManager) return;
    const uint64_t index = body->bodyIndex();
    const OBRange range = controller->i_textRangeForBodyIndex(index);
    const bool wasLaidOut = body->isLaidOut();
    // A finished chunk is laid out again only when the manager's dirty range touches its text, so
    // repeated requests for the same chunk cost little.
    if (wasLaidOut && !rangesMeet(_layoutManager->dirtyRange(), range)) return;
    body->layoutWithLayoutManager_range(_layoutManager.get(), range);
    if (!wasLaidOut) {
        // In compact flow the drawables stand below the text and need room in the chunk itself, so
        // they are measured before its height is set. In regular flow they stand beside the text
        // and add nothing.
        const double gutter = isCompactFlow() ? p_heightOfGutterDrawablesForBodyLayout(body) : 0;
        // Replaces the estimate, which moves every later chunk in the table. With 620 of text and
        // one drawable 80 high, a compact chunk becomes 700 plus one kGutterSpacing.
        controller->i_setHeight_forBodyIndex(body->textHeight() + gutter, index);
        // Follows the table change, so that the bodies read the new tops when they are validated.
        invalidatePositionsFrom(index);
        // Several chunks may be laid out before one gutter pass, and the lowest index wins: going
        // upward through 4, 3 and 2 leaves 2. OBNotFound stands for none and has to compare
        // greater than any index.
        _firstBodyIndexNeedingGutterLayout = std::min<uint64_t>(_firstBodyIndexNeedingGutterLayout, index);
    }
    // The page's frame is computed from the chunk heights, so it has to be worked out again, and
    // the parent with it because the size of its child may change.
    invalidate();
    if (auto* parentLayout = dynamic_cast<RVDLayout*>(parent())) parentLayout->invalidate();
}

void HXFlowPageLayout::invalidatePositionsFrom(uint64_t index) {
    // Starts with the chunk itself, whose height changed, and goes on to the end, since all later
    // tops shift. Chunks above keep their places.
    for (uint64_t i = index; i < _flowBodyLayouts.size(); ++i) _flowBodyLayouts[i]->invalidate();
}

void HXFlowPageLayout::layoutChunk(uint64_t index) {
    // An index outside the list is ignored, which covers a page that has no chunks yet.
    if (index < _flowBodyLayouts.size()) p_layoutBodyLayout(_flowBodyLayouts[index].get());
}

double HXFlowPageLayout::gutterOverhang() const {
    HXFlowPageController* controller = flowPageController();
    return controller ? controller->i_gutterOverhang() : 0;
}

// Lays out chunks from the given one towards the top until the amount is used up, and returns what
// is still missing. Real heights are subtracted after layout: with 1000 wanted and chunks of 600
// and 500, two are laid out and the text leaves -100. An amount of zero or less lays out no chunk.
double HXFlowPageLayout::layoutUpward(uint64_t from, double amount) {
    for (uint64_t i = from; amount > 0 && i < _flowBodyLayouts.size(); --i) {
        layoutChunk(i);
        amount -= _flowBodyLayouts[i]->textHeight();
        // The index is unsigned, so counting down must stop here before it wraps around.
        if (i == 0) break;
    }
    p_layoutGutterDrawables();
    return amount - gutterOverhang();
}

// The same walk towards the end of the text. A start past the last chunk lays out nothing, but the
// gutter pass still runs for chunks laid out earlier in the request.
double HXFlowPageLayout::layoutDownward(uint64_t from, double amount) {
    if (from < _flowBodyLayouts.size())
        for (uint64_t i = from; amount > 0 && i < _flowBodyLayouts.size(); ++i) {
            layoutChunk(i);
            amount -= _flowBodyLayouts[i]->textHeight();
        }
    p_layoutGutterDrawables();
    return amount - gutterOverhang();
}

void HXFlowPageLayout::layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(uint64_t index, double offset,
                                                                              double* padAbove, double* padBelow) {
    // The paddings are both input and result, so with either one missing, or no controller,
    // nothing is laid out and nothing is written.
    HXFlowPageController* controller = flowPageController();
    if (!controller || !padAbove || !padBelow) return;
    if (_flowBodyLayouts.empty()) {
        HX_REPORT("layoutContentAtBodyIndex:offsetFromTop:padAbove:padBelow:", "must have body layouts to layout into");
    } else if (index >= _flowBodyLayouts.size()) {
        HX_REPORT("layoutContentAtBodyIndex:offsetFromTop:padAbove:padBelow:", "invalid body index");
    } else {
        // The anchor's chunk comes first, because its real height decides how much is needed
        // around it. With 300 wanted each way, an offset of 100 and a height of 800, 200 is still
        // missing above. Below, 700 is already there, so no further chunk is needed.
        layoutChunk(index);
        *padAbove -= offset;
        *padBelow -= _flowBodyLayouts[index]->textHeight() - offset;
        // Chunks above are laid out before those below. Each new height above moves everything
        // under it, this chunk included, so its position must be read again afterwards.
        if (index > 0) *padAbove = layoutUpward(index - 1, *padAbove);
        // The space over the body counts only when the chunks above did not fill the request;
        // otherwise the view does not reach that far up.
        if (*padAbove > 0) *padAbove -= controller->bodyOffset();
        if (index + 1 < _flowBodyLayouts.size()) *padBelow = layoutDownward(index + 1, *padBelow);
    }
    p_layoutGutterDrawables();
    *padBelow -= gutterOverhang();
}

void HXFlowPageLayout::layoutContentFromBottom(double* padAbove) {
    HXFlowPageController* controller = flowPageController();
    if (!controller || !padAbove) return;
    if (_flowBodyLayouts.empty()) {
        HX_REPORT("layoutContentFromBottom:", "must have body layouts to layout into");
        return;
    }
    *padAbove = layoutUpward(_flowBodyLayouts.size() - 1, *padAbove);
    // Something still missing means all chunks up to the first were laid out, and the area above
    // the body can then cover part of the rest.
    if (*padAbove > 0) *padAbove -= controller->bodyOffset();
}

void HXFlowPageLayout::layoutContentFromTop(double* padBelow) {
    HXFlowPageController* controller = flowPageController();
    // From the top, the area above the body is in view first and is taken off before any chunk is
    // laid out: 100 wanted with a body offset of 40 leaves 60 for text.
    if (!controller || !padBelow) return;
    if (_flowBodyLayouts.empty()) {
        HX_REPORT("layoutContentFromTop:", "must have body layouts to layout into");
        return;
    }
    *padBelow -= controller->bodyOffset();
    *padBelow = layoutDownward(0, *padBelow);
}

// Looking things up.

uint64_t HXFlowPageLayout::firstBodyCharacterIndexOverlappingPageRect(GFRect rect) const {
    for (const Ref<HXFlowBodyLayout>& body : _flowBodyLayouts) {
        // A chunk that was never laid out has no lines to test. OBNotFound can therefore mean that
        // the text under the rectangle is not laid out yet, and this lookup does not change that.
        if (!body->isLaidOut()) continue;
        const uint64_t index = body->firstCharacterIndexOverlappingPageRect(rect);
        if (index != OBNotFound) return index;
    }
    return OBNotFound;
}

GFPoint HXFlowPageLayout::originOfCharacterIndex(uint64_t index) {
    HXFlowPageController* controller = flowPageController();
    if (!controller) return {};
    for (const Ref<HXFlowBodyLayout>& body : _flowBodyLayouts) {
        // An index past the text fits no chunk, and the zero point is returned.
        if (!controller->i_textRangeForBodyIndex(body->bodyIndex()).contains(index)) continue;
        // The loop variable refers into the chunk list, so a reference of its own keeps the chunk
        // alive whatever happens to the list during layout.
        Ref<HXFlowBodyLayout> held = body;
        // Without lines a character has no origin, so the chunk is laid out on demand. This can
        // change heights and positions, and callers should read chunk rectangles after the call,
        // not before.
        p_layoutBodyLayout(held.get());
        p_layoutGutterDrawables();
        return held->pageOriginOfCharacterIndex(index);
    }
    return {};
}

OBRange HXFlowPageLayout::firstLineInRect_fromCharIndex(GFRect rect, uint64_t charIndex) {
    HXFlowPageController* controller = flowPageController();
    // Callers must have validated the page, as that is what creates the chunks. The returned
    // location OBNotFound is also the answer for no line found.
    if (_flowBodyLayouts.empty() || !controller) {
        HX_REPORT("firstLineInRect:fromCharIndex:", "must have body layouts to lookup line ranges");
        return {OBNotFound, 0};
    }
    // A copy of the list holds every chunk for as long as the search runs.
    const std::vector<Ref<HXFlowBodyLayout>> bodies = _flowBodyLayouts;
    for (const Ref<HXFlowBodyLayout>& body : bodies) {
        const GFRect chunk = controller->i_rectForBodyIndex(body->bodyIndex());
        // Passes over chunks whose text ends at or before the character, chunks that lie wholly
        // above the rectangle, and chunks without lines. Nothing is laid out for this search.
        if (controller->i_textRangeForBodyIndex(body->bodyIndex()).end() <= charIndex ||
            GFRectGetMaxY(chunk) <= GFRectGetMinY(rect) || !body->isLaidOut())
            continue;
        RVWPColumn& column = *body->columns().back();
        // In a chunk that starts after charIndex the search begins with the chunk's own first
        // character, so it can carry on from one chunk into the next.
        const uint64_t first = column.lineIndexForCharIndex_eol(std::max(column.range().location, charIndex), true);
        if (first == OBNotFound) continue;
        for (uint64_t line = first; line < column.countLines(); ++line) {
            const OBRange lineRange = column.rangeOfLineFragmentAtIndex(line);
            const GFRect inBody = body->rectForSelection(lineRange);
            // The line's rectangle is relative to the body, so the chunk's top is added. In a
            // chunk at 340, a line with its middle at 12 counts as 352 and is the answer for a
            // rectangle starting at 345. A line more than half above the edge is passed over.
            if (GFRectGetMidY(inBody) + chunk.origin.y > GFRectGetMinY(rect)) return lineRange;
        }
    }
    return {OBNotFound, 0};
}

// Background layout.

OBObject* HXFlowPageLayout::canvasController() const {
    static const OBSel controllerSel = obSel("canvasController");
    RVDLayoutController* controller = layoutController();
    OBObject* canvas = controller ? controller->canvas() : nullptr;
    // The canvas is known only as a general object, so it is asked whether it has the method
    // first. Offscreen there is no canvas, and null makes the callers take their fallback.
    return canvas && obRespondsToSelector(canvas, controllerSel) ? obSend<OBObject*>(canvas, controllerSel) : nullptr;
}

bool HXFlowPageLayout::visibleRectInRoot(GFRect* rect) const {
    static const OBSel visibleSel = obSel("visibleUnscaledRect");
    OBObject* canvas = canvasController();
    // False means that there is no usable visible area, and each caller decides what to do without
    // one.
    if (!canvas || !obRespondsToSelector(canvas, visibleSel)) return false;
    *rect = obSend<GFRect>(canvas, visibleSel);
    // Only the vertical values are checked, as the callers use nothing else. The rectangle has
    // been written by now, so its content counts only when the result is true.
    return std::isfinite(rect->origin.y) && std::isfinite(rect->size.height);
}

bool HXFlowPageLayout::isCanvasScrolling() const {
    static const OBSel scrollingSel = obSel("currentlyScrolling");
    OBObject* canvas = canvasController();
    // Without a canvas controller to ask, the page counts as standing still and background layout
    // may go on.
    return canvas && obRespondsToSelector(canvas, scrollingSel) && obSend<bool>(canvas, scrollingSel);
}

GFRect HXFlowPageLayout::chunkFrameInRoot(uint64_t index) const {
    HXFlowPageController* controller = flowPageController();
    // The table works in page coordinates, while the visible area is given in the root's. Both
    // must be in the same system before they are compared.
    return controller ? rectInRoot(controller->i_rectForBodyIndex(index)) : GFRect{};
}

// Picks the chunk to lay out next, so that text near the reader becomes real first. With the
// centre at 1000 and open chunks at 140–890 and 1640–2390, the distances are 110 and 640, and the
// upper one is taken. At equal distance the lower one wins.
uint64_t HXFlowPageLayout::nearestUnlaidChunk(double centre) const {
    uint64_t above = OBNotFound, below = OBNotFound;
    double aboveDistance = INFINITY, belowDistance = INFINITY;
    for (uint64_t i = 0; i < _flowBodyLayouts.size(); ++i) {
        if (_flowBodyLayouts[i]->isLaidOut()) continue;
        const GFRect frame = chunkFrameInRoot(i);
        if (GFRectGetMaxY(frame) <= centre) {
            // Chunks come in order from top to bottom, so each later hit is nearer to the centre
            // and replaces the one before.
            above = i;
            aboveDistance = centre - GFRectGetMaxY(frame);
        } else {
            below = i;
            // Negative when the chunk contains the centre, which puts it ahead of anything above.
            belowDistance = GFRectGetMinY(frame) - centre;
            // The first open chunk that reaches below the centre is the nearest on that side; the
            // rest lie further down.
            break;
        }
    }
    return above != OBNotFound && (below == OBNotFound || aboveDistance < belowDistance) ? above : below;
}

// One tick of the timer: lays out at most one chunk, nearest to the middle of the visible area,
// and stops the timer once none is left.
void HXFlowPageLayout::p_layoutNextBodyLayout() {
    Ref<HXFlowPageController> pageController(flowPageController());
    if (!pageController) {
        stopBackgroundLayout();
        return;
    }
    // Neither case ends the timer. The chunks appear with the first validation, and layout waits
    // while the reader scrolls so that it does not disturb the movement.
    if (_flowBodyLayouts.empty() || isCanvasScrolling()) return;
    RVDLayoutController* controller = layoutController();
    if (!controller) {
        stopBackgroundLayout();
        return;
    }
    // Declared before the two locks, like the controller's reference, so the locks are released
    // first. In the other order, the last reference could go while a lock it owns is still held.
    Ref<HXFlowPageLayout> self(this);
    // The page controller's lock before the tree's, as its requests take them.
    auto table = pageController->lockTable();
    auto tree = controller->lockTree();
    GFRect visible{};
    // Without a visible area the page's top serves as the centre, and the chunks are then done
    // from the top down.
    const double centre = visibleRectInRoot(&visible) ? GFRectGetMidY(visible) : GFRectGetMinY(frameInRoot());
    const uint64_t next = nearestUnlaidChunk(centre);
    if (next != OBNotFound) {
        layoutChunk(next);
        // Within the same tick and under the same locks, so no validation can come between the new
        // chunk height and the placing of its drawables.
        p_layoutGutterDrawables();
    }
    // Asked again after the layout, so the tick that finishes the last chunk also ends the timer.
    // Heights have changed by now, but any open chunk at all keeps it running.
    if (nearestUnlaidChunk(centre) == OBNotFound) stopBackgroundLayout();
}

// Called after scrolling to see whether an estimated chunk has come into view. It lays nothing out
// itself; it only has the page's layout invalidated.
void HXFlowPageLayout::canvasDidScroll() {
    GFRect visible{};
    if (!flowPageController() || !visibleRectInRoot(&visible)) return;
    for (uint64_t i = 0; i < _flowBodyLayouts.size(); ++i) {
        const GFRect frame = chunkFrameInRoot(i);
        // Chunks are in order, so once one starts below the visible area no later one can be
        // inside it.
        if (GFRectGetMinY(frame) > GFRectGetMaxY(visible)) return;
        if (_flowBodyLayouts[i]->isLaidOut() || GFRectGetMaxY(frame) < GFRectGetMinY(visible)) continue;
        static const OBSel background = obSel("invalidateLayoutInBackground:");
        static const OBSel soon = obSel("layoutInvalidated");
        OBObject* canvas = canvasController();
        // The canvas's background invalidation is preferred. A canvas without it gets the page
        // invalidated directly and, where it can, is told so that it lays out again.
        if (canvas && obRespondsToSelector(canvas, background)) {
            obSend<void>(canvas, background, static_cast<OBObject*>(this));
        } else {
            invalidate();
            if (canvas && obRespondsToSelector(canvas, soon)) obSend<void>(canvas, soon);
        }
        // One visible chunk is enough, as the request is for the whole page.
        return;
    }
}

// Gutter drawables.

HXWGutterDrawableStorage* HXFlowPageLayout::gutterDrawableStorage() {
    // The flag and not the pointer says that the search is done, since a page may have no gutter
    // storage and null is then the lasting answer.
    if (_gutterStorageFound) return _gutterStorage.get();
    HXFlowPageController* controller = flowPageController();
    HXModelPageInfo* page = pageInfo();
    // Returns without setting the flag, so a call made before the page is in its section does not
    // fix the answer too early.
    if (!controller || !page) return nullptr;
    _gutterStorageFound = true;
    // The content node's storage for the current presentation type comes first. The body that
    // belongs to the page is asked only when the page has no parent node.
    if (HXModelContentNode* node = page->parent())
        _gutterStorage = node->gutterStorageForPresentationType(controller->presentationType());
    else if (Ref<HXModelContentNodeBody> body = page->parentContentNodeBody())
        _gutterStorage = body->gutterDrawableStorage();
    return _gutterStorage.get();
}

const std::vector<Ref<OBObject>>& HXFlowPageLayout::sortedGutterDrawables() {
    // Read once and kept. As long as there is no storage the list is empty and is asked for again
    // next time. The order of the list matters: placeRegularGutterDrawables walks it alongside the
    // chunks.
    if (!_gutterDrawablesSorted)
        if (HXWGutterDrawableStorage* storage = gutterDrawableStorage()) {
            _sortedGutterDrawables = storage->orderedDrawables();
            _gutterDrawablesSorted = true;
        }
    return _sortedGutterDrawables;
}

HXFlowBodyLayout* HXFlowPageLayout::assignedGutterLayoutForInfo(const OBObject* info) const {
    auto found = _assignedGutterLayouts.find(info);
    // Entries are found by the drawable's address, and null means that no chunk has claimed it.
    return found == _assignedGutterLayouts.end() ? nullptr : found->second.bodyLayout;
}

void HXFlowPageLayout::assignGutterInfo(const OBObject* info, HXFlowBodyLayout* body) {
    // The first chunk to claim a drawable keeps it. The entry also holds the drawable, so its
    // address cannot be reused for another object while it serves as the key.
    if (info && !isGutterInfoAssigned(info))
        _assignedGutterLayouts.emplace(info, Assignment{Ref<OBObject>(const_cast<OBObject*>(info)), body});
}

bool HXFlowPageLayout::isGutterInfoAssigned(const OBObject* info) const { return _assignedGutterLayouts.count(info) > 0; }

RVDLayout* HXFlowPageLayout::gutterLayoutFor(OBObject* info) {
    auto* drawable = dynamic_cast<RVDInfo*>(info);
    RVDLayout* layout = drawable ? insertValidatedChildLayoutForInfo(drawable) : nullptr;
    // An object that is not an info, or one that gets no layout, is reported. Callers skip that
    // drawable and go on with the next.
    if (!layout) HX_REPORT("p_layoutGutterDrawables", "invalid nil value for '%s'", "gutterLayout");
    return layout;
}

// Moves the drawable by dy and keeps it there: a later validation asks this page for its geometry first.
void HXFlowPageLayout::moveGutterLayout(RVDLayout* layout, double dy) {
    if (!layout || !layout->geometry()) return;
    Ref<RVDLayoutGeometry> moved = layout->geometry()->geometryByTranslating(0, dy);
    // The entry holds the layout as well as its geometry, so the address used as the key stays
    // valid. layoutGeometryForLayout reads it back when the layout is validated later.
    _gutterPlacements[layout] = {Ref<RVDLayout>(layout), moved};
    layout->setGeometry(moved);
}

void HXFlowPageLayout::p_layoutGutterDrawables() {
    if (!hasBodyFlow()) {
        // A page without body flow places no gutter drawables, but the mark must still be cleared
        // or validation would report a pass left undone.
        _firstBodyIndexNeedingGutterLayout = OBNotFound;
        return;
    }
    // No chunk has been laid out for the first time since the last pass, so repeated calls cost
    // nothing.
    if (_firstBodyIndexNeedingGutterLayout == OBNotFound) return;
    if (isCompactFlow()) {
        // Goes on to the last chunk, not just the new one, since a changed height moves all chunks
        // below it and their drawables have to follow.
        for (uint64_t i = _firstBodyIndexNeedingGutterLayout; i < _flowBodyLayouts.size(); ++i)
            if (_flowBodyLayouts[i]->isLaidOut()) p_layoutGutterDrawablesForBodyLayout(_flowBodyLayouts[i].get());
    } else {
        placeRegularGutterDrawables();
    }
    _firstBodyIndexNeedingGutterLayout = OBNotFound;
}

// Walks chunks and sorted drawables side by side, from the first chunk that needs it. The cursor
// only moves forward, so each drawable is dealt with once, and the one placed last is remembered
// to keep the next from covering it.
void HXFlowPageLayout::placeRegularGutterDrawables() {
    HXFlowPageController* controller = flowPageController();
    HXWGutterDrawableStorage* storage = gutterDrawableStorage();
    if (!controller || !storage) return;
    const std::vector<Ref<OBObject>> drawables = sortedGutterDrawables();
    const uint64_t count = _flowBodyLayouts.size();
    bool hasPrevious = false;
    GFRect previous{};
    size_t cursor = 0;
    for (uint64_t g = _firstBodyIndexNeedingGutterLayout; g < count; ++g) {
        HXFlowBodyLayout& body = *_flowBodyLayouts[g];
        const OBRange range = controller->i_textRangeForBodyIndex(g);
        const bool last = g + 1 == count;
        for (; cursor < drawables.size(); ++cursor) {
            Ref<HXWGutterObjectPositioning> positioning = storage->positioningOfDrawable(drawables[cursor].get());
            if (!positioning) continue;
            // A drawable without a character stands after the text.
            const uint64_t w = positioning->bodyCharIndex() == OBNotFound ? range.end() : positioning->bodyCharIndex();
            auto* info = dynamic_cast<RVDInfo*>(drawables[cursor].get());
            // The drawable belongs to a chunk above the starting point and stays where it is. If
            // it has a layout, its frame becomes the one the next drawable must keep clear of.
            if (w < range.location) {
                if (RVDLayout* earlier = info && layoutController() ? layoutController()->layoutForInfo_childOfLayout(info, this) : nullptr) {
                    previous = frameOf(earlier);
                    hasPrevious = true;
                }
                continue;
            }
            // The character lies in a later chunk, so the cursor stays on this drawable for the
            // next round. The last chunk takes all that remain, including those at the very end of
            // the text.
            if (!last && w >= range.end()) break;
            // There is no line to stand beside yet. The drawable is passed over, and when its
            // chunk is laid out the pass starts again at or before that chunk.
            if (!body.isLaidOut()) continue;
            const std::vector<Ref<RVWPColumn>> columns = body.columns();
            if (columns.size() != 1) HX_REPORT("p_layoutGutterDrawables", "should only have one column in flow");
            RVWPColumn* column = columns.back().get();
            const OBRange columnRange = column->range();
            if (!columnRange.contains(w) && !(last && w == columnRange.end()))
                HX_REPORT("p_layoutGutterDrawables", "column range should include drawable range");
            RVDLayout* layout = gutterLayoutFor(drawables[cursor].get());
            if (!layout) continue;
            placeGutterDrawable(layout, w, positioning->offset().height, column, body);
            const GFRect frame = frameOf(layout);
            // The line decides the place first, then crowding pushes it down. If the previous
            // drawable ends at 500 and this one would start at 480, it goes to 500 plus
            // kGutterSpacing.
            if (hasPrevious && GFRectGetMinY(frame) < GFRectGetMaxY(previous) + kGutterSpacing)
                moveGutterLayout(layout, GFRectGetMaxY(previous) + kGutterSpacing - GFRectGetMinY(frame));
            // Read again after the push, as the next drawable has to clear the final position.
            previous = frameOf(layout);
            hasPrevious = true;
        }
        if (last && body.isLaidOut() && hasPrevious) {
            // Drawables pushed past the end of the text need extra page height. With the last
            // chunk ending at 2290 and the last drawable at 2330, the overhang is 40, which the
            // controller adds to the page.
            const double bottom = GFRectGetMaxY(controller->i_rectForBodyIndex(g));
            if (GFRectGetMaxY(previous) > bottom) controller->i_setGutterOverhang(GFRectGetMaxY(previous) - bottom);
        }
    }
}

void HXFlowPageLayout::placeGutterDrawable(RVDLayout* layout, uint64_t charIndex, double offsetY, RVWPColumn* column,
                                           HXFlowBodyLayout& body) {
    HXFlowPageController* controller = flowPageController();
    if (!controller) return;
    // Stays 0 when the chunk has no lines, which puts the drawable at the chunk's top plus its own
    // offset.
    double lineTop = 0;
    if (column && column->countLines() > 0) {
        uint64_t line = column->lineIndexForCharIndex_eol(charIndex, true);
        // A character at or past the column's end goes with the last line, as a drawable standing
        // after the text does. Any other character without a line goes with the first.
        if (line == OBNotFound) line = charIndex >= column->range().end() ? column->countLines() - 1 : 0;
        lineTop = column->boundsOfLineFragmentAtIndex(line).origin.y;
    }
    const double chunkTop = controller->i_rectForBodyIndex(body.bodyIndex()).origin.y;
    double y = offsetY + lineTop + chunkTop;
    // A negative offset may raise a drawable above its line. In the first chunk it must not rise
    // above the body's top; elsewhere the page's top is the limit.
    y = body.bodyIndex() == 0 ? std::max(y, chunkTop) : std::max(y, 0.0);
    if (!std::isfinite(y)) return;
    // moveGutterLayout takes a distance, so the present top is subtracted from the rounded target.
    // Calling this again for the same place moves nothing.
    moveGutterLayout(layout, std::round(y) - GFRectGetMinY(frameOf(layout)));
}

// Claims the compact-flow drawables that belong to this chunk and returns the room they need below
// its text. It runs before the chunk's height is set; p_layoutGutterDrawablesForBodyLayout later
// places the same drawables in that room.
double HXFlowPageLayout::p_heightOfGutterDrawablesForBodyLayout(HXFlowBodyLayout* body) {
    HXFlowPageController* controller = flowPageController();
    HXWGutterDrawableStorage* storage = gutterDrawableStorage();
    if (!body || !controller || !storage || !hasBodyFlow()) return 0;
    const OBRange range = controller->i_textRangeForBodyIndex(body->bodyIndex());
    const bool last = body->bodyIndex() + 1 == _flowBodyLayouts.size();
    double total = 0;
    for (const Ref<OBObject>& drawable : sortedGutterDrawables()) {
        Ref<HXWGutterObjectPositioning> positioning = storage->positioningOfDrawable(drawable.get());
        if (!positioning) continue;
        const uint64_t w = positioning->bodyCharIndex();
        // Both ends count, so a drawable at character 100 fits chunk 50–100 as well as 100–150;
        // the claim below settles which one has it. A drawable without a character goes to the
        // last chunk.
        const bool inChunk = w == OBNotFound ? last : (w >= range.location && w <= range.end());
        if (!inChunk) continue;
        // Already claimed by a neighbour. Counting it here too would leave an empty gap under this
        // chunk.
        if (isGutterInfoAssigned(drawable.get()) && assignedGutterLayoutForInfo(drawable.get()) != body) continue;
        RVDLayout* layout = gutterLayoutFor(drawable.get());
        if (!layout) continue;
        total = offsetAfterGutterDrawable(layout, total);
        assignGutterInfo(drawable.get(), body);
    }
    return total;
}

double HXFlowPageLayout::offsetAfterGutterDrawable(RVDLayout* layout, double offset) const {
    // Measuring and placing both step with this sum, so the reserved and the used height agree.
    // Drawables of 80 and 50 need 130 plus two spacings, the last one leaving a gap before the
    // next chunk.
    return offset + frameOf(layout).size.height + kGutterSpacing;
}

void HXFlowPageLayout::p_layoutGutterDrawablesForBodyLayout(HXFlowBodyLayout* body) {
    HXFlowPageController* controller = flowPageController();
    if (!body || !controller) return;
    // Starts at the end of the text and not at the chunk's bottom, because the chunk's height
    // already includes the room for these drawables.
    const double textBottom = controller->i_rectForBodyIndex(body->bodyIndex()).origin.y + body->textHeight();
    double offset = 0;
    for (const Ref<OBObject>& drawable : sortedGutterDrawables()) {
        // Goes by the claim, not by the text range, so a drawable on the border of two chunks is
        // placed only by the one that reserved room for it.
        if (assignedGutterLayoutForInfo(drawable.get()) != body) continue;
        RVDLayout* layout = gutterLayoutFor(drawable.get());
        if (!layout) continue;
        // The target is absolute, so running this again after chunks have moved puts each drawable
        // right without adding up earlier moves.
        moveGutterLayout(layout, textBottom + offset - GFRectGetMinY(frameOf(layout)));
        offset = offsetAfterGutterDrawable(layout, offset);
    }
}

void HXFlowPageLayout::obRegister(OBRegistry& r) {
    using C = HXFlowPageLayout;
    // Connects selector names to the C++ methods. The impl_ methods stand under the plain names
    // that they themselves pass to obSendSuper, so a name changed here has to be changed there
    // too.
    r.def<C, HXPageLayout>("HXFlowPageLayout")
        .adopts("RVWPLayoutOwner")
        .adopts("RVWPStyleProvider")
        .adopts("RVDLayoutGeometryProvider")
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("bodyRectForChildLayout:", &C::bodyRectForChildLayout)
        .exposed("wantsNormalBodyLayouts", &C::wantsNormalBodyLayouts)
        .exposed("firstBodyCharacterIndexOverlappingPageRect:", &C::firstBodyCharacterIndexOverlappingPageRect)
        .exposed("originOfCharacterIndex:", &C::originOfCharacterIndex)
        .exposed("firstLineInRect:fromCharIndex:", &C::firstLineInRect_fromCharIndex)
        .exposed("canvasDidScroll", &C::canvasDidScroll)
        .exposed("isMaxXEdgeObscured", &C::isMaxXEdgeObscured)
        .exposed("setMaxXEdgeObscured:", &C::setMaxXEdgeObscured)
        .exposed("p_layoutNextBodyLayout", &C::p_layoutNextBodyLayout)
        .exposed("p_layoutGutterDrawables", &C::p_layoutGutterDrawables)
        .exposed("paragraphStyleAtParIndex:effectiveRange:", &C::paragraphStyleAtParIndex_effectiveRange)
        .exposed("adjustLayoutGeometry:forLayout:", &C::adjustLayoutGeometry_forLayout)
        .exposed("adjustImageGeometry:withLayoutGeometry:forLayout:", &C::adjustImageGeometry_withLayoutGeometry_forLayout)
        .exposed("invalidateOnExactTextRangeLayout", &C::invalidateOnExactTextRangeLayout)
        .dispatched("initWithInfo:", &C::impl_initWithInfo)
        .dispatched("validate", &C::impl_validate)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .dispatched("willBeRemovedFromLayoutController:", &C::impl_willBeRemovedFromLayoutController);
}
