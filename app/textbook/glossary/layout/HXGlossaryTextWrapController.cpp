#include "app/textbook/glossary/layout/HXGlossaryTextWrapController.h"

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryWPLayout.h"
#include "app/textbook/model/HXWPStorage.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"

OB_REGISTERS(HXGlossaryTextWrapController);
OB_REGISTERS(HXGlossaryTextWrapTarget);

namespace {
// Null when there is no text layout or its parent is not an entry layout; both callers treat that
// as no entry.
HXGlossaryEntryLayout* entryOf(HXGlossaryWPLayout* text) {
    return text ? dynamic_cast<HXGlossaryEntryLayout*>(text->parent()) : nullptr;
}
}  // namespace

HXGlossaryWPLayout* HXGlossaryTextWrapController::textLayoutForTarget(RVWPLayoutTarget* target) {
    if (auto* stand = dynamic_cast<HXGlossaryTextWrapTarget*>(target)) return stand->textLayout();
    return dynamic_cast<HXGlossaryWPLayout*>(target);
}

std::vector<Ref<RVDLayout>> HXGlossaryTextWrapController::floatingDrawableLayoutsForTarget(RVWPLayoutTarget* target) {
    HXGlossaryWPLayout* text = textLayoutForTarget(target);
    HXGlossaryEntryLayout* entry = entryOf(text);
    // Just the body portion wraps: the header, related terms and links get an empty list, as does
    // the body when the layout says not to wrap.
    if (!entry || text != entry->p_layoutForPortion(HXGlossaryEntryPortionBody) || !entry->shouldWrapAgainstFloatingDrawables())
        return {};
    RVDLayout* floating = entry->floatingLayout();
    std::vector<Ref<RVDLayout>> out;
    // Without a floating layout the list stays empty. Children keep their order, and those that
    // are not RVDLayouts are skipped.
    if (floating)
        for (const Ref<RVDAbstractLayout>& child : floating->children())
            if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(layout);
    return out;
}

uint64_t HXGlossaryTextWrapController::zOrderOfDrawable_forTarget(OBObject* drawableInfo, RVWPLayoutTarget* target) {
    HXGlossaryEntryLayout* entry = entryOf(textLayoutForTarget(target));
    HXGlossaryEntryInfo* info = entry ? entry->entryInfo() : nullptr;
    if (!drawableInfo) return 0;
    // The entry's own body text is at 0 and any other drawable at 1, which puts floating drawables
    // above the text. The match is by identity, so without an entry info every non-null drawable
    // gets 1.
    return info && drawableInfo == static_cast<OBObject*>(info->bodyStorage().get()) ? 0 : 1;
}

void HXGlossaryTextWrapController::obRegister(OBRegistry& r) {
    r.def<HXGlossaryTextWrapController, HXTextWrapController>("HXGlossaryTextWrapController");
}

Ref<HXGlossaryTextWrapTarget> HXGlossaryTextWrapTarget::makeWithLayout_target(HXGlossaryWPLayout* layout,
                                                                              RVWPLayoutTarget* target) {
    Ref<HXGlossaryTextWrapTarget> stand = adopt(new HXGlossaryTextWrapTarget());
    stand->mTextLayout = layout;
    stand->mTarget = target;
    if (layout) stand->setGeometry(RVDLayoutGeometry::makeWithSize_transform(layout->geometry()->size(), layout->transformInRoot()));
    return stand;
}

// Without a target the answer is null and outRange is not written, so a caller checks the result
// before reading the range.
RVWPColumnMetrics* HXGlossaryTextWrapTarget::columnMetricsForCharIndex_outRange(uint64_t index, OBRange* outRange) {
    return mTarget ? mTarget->columnMetricsForCharIndex_outRange(index, outRange) : nullptr;
}
std::vector<Ref<RVWPColumn>> HXGlossaryTextWrapTarget::columns() { return mTarget ? mTarget->columns() : std::vector<Ref<RVWPColumn>>{}; }
void HXGlossaryTextWrapTarget::setColumns(std::vector<Ref<RVWPColumn>> columns) {
    // Moves the vector on instead of copying its references; without a target the columns are
    // dropped.
    if (mTarget) mTarget->setColumns(std::move(columns));
}
// With no target, this and the two sizes below are zero.
GFSize HXGlossaryTextWrapTarget::minSize() { return mTarget ? mTarget->minSize() : GFSize{}; }
GFSize HXGlossaryTextWrapTarget::maxSize() { return mTarget ? mTarget->maxSize() : GFSize{}; }
GFSize HXGlossaryTextWrapTarget::currentSize() { return mTarget ? mTarget->currentSize() : GFSize{}; }
uint32_t HXGlossaryTextWrapTarget::autosizeFlags() { return mTarget ? mTarget->autosizeFlags() : 0; }
bool HXGlossaryTextWrapTarget::isLastTarget() { return mTarget && mTarget->isLastTarget(); }
RVWPAttachmentLayout* HXGlossaryTextWrapTarget::layoutForInlineDrawable(RVWPDrawableAttachment* drawable) {
    return mTarget ? mTarget->layoutForInlineDrawable(drawable) : nullptr;
}
RVWPAttachmentLayout* HXGlossaryTextWrapTarget::validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) {
    return mTarget ? mTarget->validatedLayoutForAnchoredDrawable(drawable) : nullptr;
}

GFRect HXGlossaryTextWrapTarget::targetRectForCanvasRect(GFRect rect) {
    const GFAffineTransform toRoot = transformInRoot();
    // A transform that flattens the plane, such as a scale of 0, has no inverse, so the null rect
    // is returned in place of meaningless numbers.
    if (!GFAffineTransformIsInvertible(toRoot)) return GFRectNull;
    // Undoes the placement in the root: for a text layout at (20, 75) with no scaling, a canvas
    // rect at (120, 95) becomes one at (100, 20) of the same size.
    return GFRectApplyAffineTransform(rect, GFAffineTransformInvert(toRoot));
}

void HXGlossaryTextWrapTarget::obRegister(OBRegistry& r) {
    // No factory is given; instances come from makeWithLayout_target, which supplies the layout
    // and target.
    r.def<HXGlossaryTextWrapTarget, RVDAbstractLayout>("HXGlossaryTextWrapTarget").factory(nullptr);
}

Ref<OBObject> HXGlossaryTextWrapAdapter::beginWrappingToColumn_target_hasWrapables(RVWPColumn* column,
                                                                                  RVWPLayoutTarget* target,
                                                                                  bool* hasWrapables) {
    // A column's lines all come before the next column begins: only the latest stand-in is needed.
    mTargets.clear();
    mTargets.push_back(HXGlossaryTextWrapTarget::makeWithLayout_target(mLayout, target));
    return mController->beginWrappingToColumn_target_hasWrapables(column, mTargets.back().get(), hasWrapables);
}

uint64_t HXGlossaryTextWrapAdapter::
    splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>& wrappableAttachments,
        bool ignoreFloatingGraphics, bool* floatingCausedWrap, double* skipHint, OBObject* userInfo) {
    return mController->splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        line, segments, wrappableAttachments, ignoreFloatingGraphics, floatingCausedWrap, skipHint, userInfo);
}
