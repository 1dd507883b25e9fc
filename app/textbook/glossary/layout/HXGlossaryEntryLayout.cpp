/*
 * Lays out one glossary entry as a column of texts: header, body and, if the style provider
 * includes them, related terms and index in a footer. Portion layouts are made on first use and
 * placed by adding up margins and heights from the top, while the provider answers each question
 * of style. Computing the entry's geometry settles the body height, which may first stack the
 * floating drawables, then sets mFooterOffset, and only then places the footer texts, titles and
 * dividers that read it.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/layout/HXGlossaryDividerLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryTextWrapController.h"
#include "app/textbook/glossary/layout/HXGlossaryWPLayout.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUNoCopyDictionary.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXGlossaryEntryLayout);

namespace {
// A measure that is not finite or is negative counts as nothing, so no sum runs away and nothing divides by it.
double sane(double value) { return std::isfinite(value) && value > 0 ? value : 0; }
// Cuts toward zero, so 12.7 becomes 12; tops are kept on whole coordinates with it.
double cut(double value) { return std::trunc(value); }
// An origin may be negative and needs only to be finite, whereas a size must also be positive or
// it becomes 0.
GFRect saneRect(GFRect r) {
    return {{std::isfinite(r.origin.x) ? r.origin.x : 0, std::isfinite(r.origin.y) ? r.origin.y : 0},
            {sane(r.size.width), sane(r.size.height)}};
}
// Null is skipped and a repeated layout keeps its first position, so callers can add in order of
// dependence without checking for duplicates.
void addOnce(std::vector<Ref<RVDLayout>>& list, RVDLayout* layout) {
    if (layout && std::find(list.begin(), list.end(), layout) == list.end()) list.emplace_back(layout);
}
}  // namespace

HXGlossaryEntryLayout::HXGlossaryEntryLayout() = default;

Ref<HXGlossaryEntryLayout> HXGlossaryEntryLayout::make() { return adopt(new HXGlossaryEntryLayout()); }

HXGlossaryEntryLayout::~HXGlossaryEntryLayout() {
    // The portion layouts may outlive the entry in a rep: they must not ask it anything then.
    for (HXGlossaryWPLayout* layout : {mHeaderLayout.get(), mBodyLayout.get(), mRelatedTermsLayout.get(), mIndexLayout.get()})
        if (layout) layout->setLayoutRequirementsProvider(nullptr);
}

// Null when there is no info or it is of another class; the callers test for that.
HXGlossaryEntryInfo* HXGlossaryEntryLayout::entryInfo() const { return dynamic_cast<HXGlossaryEntryInfo*>(info()); }

// Looked up anew on each call because the reference is weak. Once the provider is gone, the
// answers below fall back to their defaults.
HXGlossaryEntryLayoutStyleProvider* HXGlossaryEntryLayout::provider() const {
    return dynamic_cast<HXGlossaryEntryLayoutStyleProvider*>(layoutStyleProvider());
}

// Does not keep the provider alive; its owner must. The children are updated at once, since the
// provider decides which portions are included and whether there is a floating layout.
void HXGlossaryEntryLayout::setLayoutStyleProvider(OBObject* provider) {
    mLayoutStyleProvider = Weak<OBObject>(provider);
    updateChildrenFromInfo();
}

// Portions.

HXGlossaryWPLayout* HXGlossaryEntryLayout::portionLayout(Ref<HXGlossaryWPLayout>& slot, OBObject* part) {
    auto* storage = dynamic_cast<RVWPStorage*>(part);
    // Fills the slot the first time a storage is there; a part of another class leaves it empty,
    // so a later call can try again.
    if (!slot && storage) {
        slot = HXGlossaryWPLayout::makeWithPart(storage);
        // The text layout asks this entry for its frame and dependencies. The destructor takes
        // this link back.
        slot->setLayoutRequirementsProvider(this);
    }
    return slot.get();
}

// A layout once made is returned without asking the info again, so it outlasts a change of the
// info. The other three portion getters work the same way.
HXGlossaryWPLayout* HXGlossaryEntryLayout::headerLayout() {
    HXGlossaryEntryInfo* entry = entryInfo();
    return mHeaderLayout || !entry ? mHeaderLayout.get() : portionLayout(mHeaderLayout, entry->headerInfo().get());
}
HXGlossaryWPLayout* HXGlossaryEntryLayout::bodyLayout() {
    HXGlossaryEntryInfo* entry = entryInfo();
    return mBodyLayout || !entry ? mBodyLayout.get() : portionLayout(mBodyLayout, entry->bodyStorage().get());
}
HXGlossaryWPLayout* HXGlossaryEntryLayout::relatedTermsLayout() {
    HXGlossaryEntryInfo* entry = entryInfo();
    return mRelatedTermsLayout || !entry ? mRelatedTermsLayout.get()
                                         : portionLayout(mRelatedTermsLayout, entry->relatedTermsInfo().get());
}
HXGlossaryWPLayout* HXGlossaryEntryLayout::indexLayout() {
    HXGlossaryEntryInfo* entry = entryInfo();
    return mIndexLayout || !entry ? mIndexLayout.get() : portionLayout(mIndexLayout, entry->linksInfo().get());
}

// Made when the style first calls for it and kept when the style later goes back to none. Users of
// mFloatingLayout therefore check the style themselves.
RVDLayout* HXGlossaryEntryLayout::floatingLayout() {
    HXGlossaryEntryInfo* entry = entryInfo();
    if (!mFloatingLayout && entry && p_shouldHaveFloatingLayout())
        if (auto* floating = dynamic_cast<RVDInfo*>(entry->floatingInfo().get()))
            mFloatingLayout = RVDLayout::newLayoutForInfo(floating);
    return mFloatingLayout.get();
}

// The tag tells the two labels apart, 0 for related terms and 1 for the index; neither has an
// index of its own, hence OBNotFound.
HXWLabelControlLayout* HXGlossaryEntryLayout::labelLayout(Ref<HXWLabelControlLayout>& slot, uint64_t tag) {
    if (!slot) slot = HXWLabelControlLayout::makeWithTag_index(tag, OBNotFound);
    return slot.get();
}
HXGlossaryDividerLayout* HXGlossaryEntryLayout::dividerLayout(Ref<HXGlossaryDividerLayout>& slot) {
    if (!slot) slot = HXGlossaryDividerLayout::make();
    return slot.get();
}
HXWLabelControlLayout* HXGlossaryEntryLayout::relatedTermsLabelLayout() { return labelLayout(mRelatedTermsLabelLayout, 0); }
HXWLabelControlLayout* HXGlossaryEntryLayout::indexLabelLayout() { return labelLayout(mIndexLabelLayout, 1); }
HXGlossaryDividerLayout* HXGlossaryEntryLayout::relatedTermsDividerLayout() { return dividerLayout(mRelatedTermsDividerLayout); }
HXGlossaryDividerLayout* HXGlossaryEntryLayout::indexDividerLayout() { return dividerLayout(mIndexDividerLayout); }
// Setting null empties the slot, and the getter then makes a new label on its next call. The other
// label and divider setters behave alike.
void HXGlossaryEntryLayout::setRelatedTermsLabelLayout(HXWLabelControlLayout* layout) {
    mRelatedTermsLabelLayout = Ref<HXWLabelControlLayout>(layout);
}
void HXGlossaryEntryLayout::setIndexLabelLayout(HXWLabelControlLayout* layout) { mIndexLabelLayout = Ref<HXWLabelControlLayout>(layout); }
void HXGlossaryEntryLayout::setRelatedTermsDividerLayout(HXGlossaryDividerLayout* layout) {
    mRelatedTermsDividerLayout = Ref<HXGlossaryDividerLayout>(layout);
}
void HXGlossaryEntryLayout::setIndexDividerLayout(HXGlossaryDividerLayout* layout) {
    mIndexDividerLayout = Ref<HXGlossaryDividerLayout>(layout);
}

bool HXGlossaryEntryLayout::p_shouldHaveFloatingLayout() { return floatingStyle() != HXGlossaryEntryFloatingStyleNone; }
// Stacked drawables stand below the text, so only the beside style wraps;
// p_shouldHaveFloatingLayout is true for both.
bool HXGlossaryEntryLayout::shouldWrapAgainstFloatingDrawables() { return floatingStyle() == HXGlossaryEntryFloatingStyleBeside; }

// Compares with the layouts already made and makes none, so a text layout can ask for its portion
// without changing the entry.
int32_t HXGlossaryEntryLayout::p_portionForLayout(const OBObject* layout) {
    if (!layout) return HXGlossaryEntryPortionNone;
    for (int32_t portion = HXGlossaryEntryPortionHeader; portion <= HXGlossaryEntryPortionIndex; ++portion)
        if (p_layoutForPortion(portion) == layout) return portion;
    return HXGlossaryEntryPortionNone;
}

// Goes through the getters and so may make the layout. Used when the children are built;
// p_layoutForPortion is the lookup that leaves empty slots empty.
HXGlossaryWPLayout* HXGlossaryEntryLayout::madeLayoutForPortion(int32_t portion) {
    switch (portion) {
    case HXGlossaryEntryPortionHeader: return headerLayout();
    case HXGlossaryEntryPortionBody: return bodyLayout();
    case HXGlossaryEntryPortionRelatedTerms: return relatedTermsLayout();
    case HXGlossaryEntryPortionIndex: return indexLayout();
    default: return nullptr;
    }
}

HXGlossaryWPLayout* HXGlossaryEntryLayout::p_layoutForPortion(int32_t portion) const {
    switch (portion) {
    case HXGlossaryEntryPortionHeader: return mHeaderLayout.get();
    case HXGlossaryEntryPortionBody: return mBodyLayout.get();
    case HXGlossaryEntryPortionRelatedTerms: return mRelatedTermsLayout.get();
    case HXGlossaryEntryPortionIndex: return mIndexLayout.get();
    default: return nullptr;
    }
}

// The provider's answers; without one, nothing.

int32_t HXGlossaryEntryLayout::floatingStyle() {
    // Read from the provider each time, so a changed style shows in the next answer even before
    // the children are updated.
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    return p ? p->glossaryEntryLayoutFloatingStyle() : HXGlossaryEntryFloatingStyleNone;
}
double HXGlossaryEntryLayout::valueForDistance(int32_t kind) {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    return p ? sane(p->glossaryEntryLayoutValueForDistance(kind)) : 0;
}
// Without a provider no portion is included, and p_heightForPortion then gives 0 for each.
bool HXGlossaryEntryLayout::includesPortion(int32_t portion) {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    return p && p->glossaryEntryLayoutIncludePortion(portion);
}
double HXGlossaryEntryLayout::topMargin(int32_t portion) {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    return p ? sane(p->glossaryEntryLayoutTopMarginForPortion(portion)) : 0;
}
double HXGlossaryEntryLayout::defaultHeight(int32_t portion) {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    return p ? sane(p->glossaryEntryLayoutDefaultHeightForPortion(portion)) : 0;
}
Ref<RVUColor> HXGlossaryEntryLayout::backgroundColor() {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    return p ? p->glossaryEntryLayoutBackgroundColor() : nullptr;
}
int32_t HXGlossaryEntryLayout::p_portionCount() {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    // Serves as the exclusive upper bound of the footer loop in impl_computeLayoutGeometry, not as
    // the number of portions.
    return p && p->glossaryEntryLayoutHasFooter() ? 5 : 3;
}

GFRect HXGlossaryEntryLayout::p_viewFrameBasedOnStyle() {
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    // Without a provider the view is taken to be 100 by 100 at the origin.
    return p ? saneRect(p->glossaryEntryLayoutViewFrame()) : GFRect{{0, 0}, {100, 100}};
}

// Only the size is divided by the scale; the origin stays as the provider gave it. A view 600 wide
// at scale 2 becomes 300 wide.
GFRect HXGlossaryEntryLayout::p_unscaledViewFrameBasedOnStyle() {
    GFRect frame = p_viewFrameBasedOnStyle();
    RVDLayoutController* controller = layoutController();
    auto* canvas = controller ? dynamic_cast<RVDCanvas*>(controller->canvas()) : nullptr;
    const double scale = canvas ? canvas->viewScale() : 1;
    // A scale of zero or one that is not finite would spoil every frame derived from this, so the
    // view is then left unscaled.
    if (std::isfinite(scale) && scale > 0) {
        frame.size.width /= scale;
        frame.size.height /= scale;
    }
    return frame;
}

GFRect HXGlossaryEntryLayout::p_columnFrameBasedOnStyle() {
    const double margin = p_columnMargin();
    GFRect column = GFRectInset(p_unscaledViewFrameBasedOnStyle(), margin, margin);
    // A margin wider than the view leaves an empty column where the view is, not a null one.
    if (GFRectIsNull(column) || column.size.width < 0 || column.size.height < 0) {
        const GFRect view = p_unscaledViewFrameBasedOnStyle();
        // With a margin of 60 in a view at the origin, 100 wide and 300 high, the column is at
        // (50, 60), 0 wide and 180 high.
        column = {{view.origin.x + std::min(margin, view.size.width / 2), view.origin.y + std::min(margin, view.size.height / 2)},
                  {std::max(0.0, view.size.width - 2 * margin), std::max(0.0, view.size.height - 2 * margin)}};
    }
    return column;
}

double HXGlossaryEntryLayout::contentsScale() const {
    RVDLayoutController* controller = layoutController();
    auto* canvas = controller ? dynamic_cast<RVDCanvas*>(controller->canvas()) : nullptr;
    // Without a canvas one point counts as one pixel.
    return canvas ? canvas->contentsScale() : 1;
}

// Heights and tops.

double HXGlossaryEntryLayout::p_heightForPortion(int32_t portion) {
    if (!includesPortion(portion)) return 0;
    // The provider's default stands in until the text has been laid out; after that the measured
    // height replaces it, even if it is smaller.
    double h = defaultHeight(portion);
    if (HXGlossaryWPLayout* text = p_layoutForPortion(portion); text && text->hasLaidOutText())
        h = sane(text->geometry()->size().height);
    if (portion != HXGlossaryEntryPortionBody) return h;
    // The drawables must be moved before their bounding box is read below, so asking for the
    // body's height can set their geometry. This does not loop: stacking needs the body's top,
    // which depends only on the portions before it.
    p_updateFloatingPositionsIfRequired();
    const int32_t style = floatingStyle();
    if (style != HXGlossaryEntryFloatingStyleBeside && style != HXGlossaryEntryFloatingStyleStacked) return h;
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingLayout*>(mFloatingLayout.get());
    double bottom = floating ? sane(GFRectGetMaxY(floating->boundingBoxForChildren())) : 0;
    if (style == HXGlossaryEntryFloatingStyleStacked) bottom += valueForDistance(HXGlossaryEntryDistanceStackBottom);
    // The bottom is measured from the entry's top, so the body's top is taken off. With a body top
    // of 40, a text height of 100 and a floating bottom of 230, distance included, the body is 190
    // high.
    return std::max(h, bottom - p_topCoordinateForPortion(HXGlossaryEntryPortionBody));
}

// Adds this portion's margin and the margins and heights of the portions before it, never its own
// height. The footer offset is not in it.
double HXGlossaryEntryLayout::p_topCoordinateForPortion(int32_t portion) {
    double top = cut(topMargin(portion));
    for (int32_t i = HXGlossaryEntryPortionHeader; i < portion; ++i) {
        // The sum is cut after each step, not once at the end. A body margin of 5.5, a header
        // margin of 10.6 and a header height of 20.7 give 5, 15 and then 35, where cutting the
        // full sum of 36.8 would give 36.
        top = cut(top + topMargin(i));
        top = cut(top + p_heightForPortion(i));
    }
    return top;
}

void HXGlossaryEntryLayout::p_updateFloatingPositionsIfRequired() {
    // Leaves drawables of the other styles alone. The recorded offsets also stay, so whoever uses
    // them checks the style first, as the floating layout does.
    if (floatingStyle() != HXGlossaryEntryFloatingStyleStacked) return;
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingLayout*>(mFloatingLayout.get());
    if (!floating) return;
    const GFRect column = columnFrame();
    HXGlossaryWPLayout* body = p_layoutForPortion(HXGlossaryEntryPortionBody);
    // The stack begins below the text's own height. The body's p_heightForPortion would not do
    // here: it includes the stack and calls this method.
    double y = valueForDistance(HXGlossaryEntryDistanceStackTop) + p_topCoordinateForPortion(HXGlossaryEntryPortionBody) +
               (body ? sane(body->geometry()->size().height) : 0);
    const double spacing = valueForDistance(HXGlossaryEntryDistanceStackSpacing);
    // Refilled on each pass, so drawables that have gone leave no offset behind.
    mStackedOffsets.clear();
    for (const Ref<RVDLayout>& drawable : floating->floatingLayouts()) {
        // From the drawable's own place, so a pass that moved it before does not count twice.
        Ref<RVDLayoutGeometry> own = drawable->layoutGeometryFromInfo();
        const GFRect frame = own->frame();
        const double width = sane(frame.size.width), height = sane(frame.size.height);
        // The offset is the wanted place minus the drawable's own. In a column at 20 that is 300
        // wide, a drawable 80 wide belongs at 130; if its own place is 200, it moves by -70.
        const GFPoint offset{column.origin.x + (column.size.width - width) * 0.5 - frame.origin.x, y - frame.origin.y};
        drawable->setGeometry(own->geometryByTranslating(offset.x, offset.y));
        // Recorded as well as applied, because a drawable validated later asks the floating layout
        // for its geometry and must get the same place again.
        mStackedOffsets.emplace_back(drawable.get(), offset);
        y += spacing + height;
    }
}

// Finds the drawable by its pointer. When it was not stacked the result is false and the offset is
// left as it was; null may be passed to ask only whether it was.
bool HXGlossaryEntryLayout::stackedOffsetForFloatingLayout(const RVDLayout* layout, GFPoint* offset) const {
    for (const auto& [stacked, by] : mStackedOffsets)
        if (stacked == layout) {
            if (offset) *offset = by;
            return true;
        }
    return false;
}

// Footer frames.

GFRect HXGlossaryEntryLayout::footerTitleFrame(int32_t portion) {
    // The title ends exactly where its portion begins. The footer offset is added here because the
    // portion's top does not contain it, so mFooterOffset must be up to date.
    const GFRect column = columnFrame();
    return {{column.origin.x, p_topCoordinateForPortion(portion) + mFooterOffset - kFooterTitleHeight},
            {column.size.width, kFooterTitleHeight}};
}

GFRect HXGlossaryEntryLayout::footerDividerFrame(int32_t portion) {
    const GFRect column = columnFrame();
    // One device pixel thick on dense screens: a scale of 2 gives 0.5. At a scale of 1 or less the
    // thickness is 1.
    const double scale = contentsScale();
    return {{column.origin.x, p_topCoordinateForPortion(portion) + mFooterOffset - kFooterDividerOffset},
            {column.size.width, scale > 1 ? 1 / scale : 1}};
}

// Children.

std::vector<Ref<RVDLayout>> HXGlossaryEntryLayout::reliedOnLayouts() {
    // The entry relies on its children, in their order; children that are no RVDLayout are left
    // out.
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children()) addOnce(out, dynamic_cast<RVDLayout*>(child.get()));
    return out;
}

void HXGlossaryEntryLayout::impl_updateChildrenFromInfo() {
    markChildrenValid();
    HXGlossaryEntryInfo* entry = entryInfo();
    // Maps each info to its layout. The loops below fill it by portion, while the order of the
    // children is then taken from the entry's childInfos.
    Ref<RVUNoCopyDictionary> byInfo = RVUNoCopyDictionary::make();
    for (int32_t portion = HXGlossaryEntryPortionHeader; portion <= HXGlossaryEntryPortionIndex; ++portion) {
        // Skipped before the getter is called, so a portion the provider leaves out gets no layout
        // made for it.
        if (!includesPortion(portion)) continue;
        HXGlossaryWPLayout* text = madeLayoutForPortion(portion);
        if (text && text->part()) byInfo->setObject_forKey(Ref<OBObject>(text), text->part());
    }
    // A floating layout made under an earlier style is still found here and stays among the
    // children.
    if (RVDLayout* floating = floatingLayout(); floating && floating->info())
        byInfo->setObject_forKey(Ref<OBObject>(floating), floating->info());

    std::vector<Ref<RVDAbstractLayout>> next;
    if (entry)
        for (const Ref<OBObject>& childInfo : entry->childInfos())
            if (Ref<OBObject> layout = byInfo->objectForKey(childInfo.get()))
                next.emplace_back(dynamic_cast<RVDAbstractLayout*>(layout.get()));
    // Labels and dividers belong to no info and cannot be found by the loop above, so they are
    // added after the info layouts.
    if (includesPortion(HXGlossaryEntryPortionRelatedTerms)) {
        next.emplace_back(relatedTermsLabelLayout());
        next.emplace_back(relatedTermsDividerLayout());
    }
    if (includesPortion(HXGlossaryEntryPortionIndex)) {
        next.emplace_back(indexLabelLayout());
        next.emplace_back(indexDividerLayout());
    }
    // Only a changed list is set: the labels and dividers are no infos' layouts, so counting against the
    // infos alone would rebuild (and invalidate) the children on every validation.
    if (next != children()) {
        setChildren(std::move(next));
        invalidate();
    }
    // Runs whether or not the list changed, because a child's own infos can change while this list
    // stays the same.
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) layout->updateChildrenFromInfo();
}

// Lists what must be laid out before a text: the portions above it, and for the body also what it
// wraps around. The header and layouts of no portion rely on nothing.
std::vector<Ref<RVDLayout>> HXGlossaryEntryLayout::reliedOnLayoutsForLayout(RVDLayout* layout) {
    std::vector<Ref<RVDLayout>> out;
    switch (p_portionForLayout(layout)) {
    case HXGlossaryEntryPortionBody:
        // The wrappables come before the floating layout that holds them. The stored slot is used,
        // so asking does not make a floating layout.
        if (auto* floating = dynamic_cast<HXGlossaryEntryFloatingLayout*>(mFloatingLayout.get()))
            for (const Ref<RVDLayout>& wrappable : floating->childrenForWrappingDependents()) addOnce(out, wrappable.get());
        addOnce(out, mFloatingLayout.get());
        addOnce(out, mHeaderLayout.get());
        break;
    case HXGlossaryEntryPortionRelatedTerms:
        addOnce(out, mBodyLayout.get());
        addOnce(out, mHeaderLayout.get());
        break;
    case HXGlossaryEntryPortionIndex:
        addOnce(out, mRelatedTermsLayout.get());
        addOnce(out, mBodyLayout.get());
        addOnce(out, mHeaderLayout.get());
        break;
    default: break;
    }
    return out;
}

// The engine orders validation by the parent's answer: the floating layout after the entry, and each text
// layout after the layouts it relies on.
std::vector<Ref<RVDLayout>> HXGlossaryEntryLayout::impl_additionalDependenciesForChildLayout(RVDLayout* child) {
    if (child && child == mFloatingLayout.get()) return {Ref<RVDLayout>(this)};
    // Answers only for the texts of this entry; other children get no extra dependencies from
    // here.
    if (auto* text = dynamic_cast<HXGlossaryWPLayout*>(child); text && p_portionForLayout(text) != HXGlossaryEntryPortionNone)
        return text->reliedOnLayouts();
    return {};
}

GFSize HXGlossaryEntryLayout::impl_maximumFrameSizeForChild(RVDLayout* child) {
    // The child is one level further down, a child of the floating layout, which passes the
    // question up to the entry.
    if (child && mFloatingLayout && child->parent() == mFloatingLayout.get() &&
        floatingStyle() == HXGlossaryEntryFloatingStyleStacked) {
        const double width = columnFrame().size.width;
        // The column's width limits the height too: in a column 300 wide, a stacked drawable gets
        // at most 300 by 300.
        return {width, width};
    }
    return obSendSuper<GFSize>(this, obClassOf<RVDLayout>(), OB_SEL("maximumFrameSizeForChild:"), child);
}

GFSize HXGlossaryEntryLayout::maximumFrameSizeForChild(OBObject* child) {
    // A child that is no RVDLayout goes on as null.
    return RVDLayout::maximumFrameSizeForChild(dynamic_cast<RVDLayout*>(child));
}

// The text layouts.

double HXGlossaryEntryLayout::widthForColumnIndex_bodyWidth(uint64_t index, double) {
    HXGlossaryEntryInfo* entry = entryInfo();
    // There is one real column, as wide as the entry info's geometry. Other indexes, or an info
    // without geometry, give 0, and the body width passed in is not used.
    return index == 0 && entry && entry->geometry() ? sane(entry->geometry()->size().width) : 0;
}

OBClass* HXGlossaryEntryLayout::repClassForTextLayout(OBObject* layout) {
    auto* text = dynamic_cast<HXGlossaryWPLayout*>(layout);
    // The part names its rep class and the runtime looks the name up; a layout without a part
    // gives null.
    return text && text->part() ? obClassNamed(text->part()->repClass()) : nullptr;
}

// Takes only the height from the text size; the place and width come from the column. The footer
// offset is missing on purpose of use: placeFooterLayout and placedFrameForTextLayout_textSize add
// it.
GFRect HXGlossaryEntryLayout::autosizedFrameForTextLayout_textSize(OBObject* layout, GFSize textSize) {
    const GFRect column = columnFrame();
    return {{column.origin.x, p_topCoordinateForPortion(p_portionForLayout(layout))}, {column.size.width, sane(textSize.height)}};
}

GFRect HXGlossaryEntryLayout::nonAutosizedFrameForTextLayout(OBObject* layout) {
    const int32_t portion = p_portionForLayout(layout);
    // A layout of no portion has no place in the column, so it gets the null rectangle instead of
    // a frame at the top.
    if (portion == HXGlossaryEntryPortionNone) return GFRectNull;
    return autosizedFrameForTextLayout_textSize(layout, {p_viewFrameBasedOnStyle().size.width, defaultHeight(portion)});
}

GFRect HXGlossaryEntryLayout::placedFrameForTextLayout_textSize(OBObject* layout, GFSize textSize) {
    GFRect frame = autosizedFrameForTextLayout_textSize(layout, textSize);
    // Relies on the footer portions being numbered after the body. Header and body stay at the top
    // and are not shifted.
    if (p_portionForLayout(layout) >= HXGlossaryEntryPortionRelatedTerms) frame.origin.y += mFooterOffset;
    return frame;
}

Ref<HXGlossaryTextWrapController> HXGlossaryEntryLayout::textWrapper() { return HXGlossaryTextWrapController::make(); }

// Labels and dividers have no info to take a geometry from, so it is derived here from the current
// footer frames. Other children get null.
Ref<RVDLayoutGeometry> HXGlossaryEntryLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child) return nullptr;
    if (child == mRelatedTermsLabelLayout.get()) return RVDLayoutGeometry::makeWithFrame(footerTermsTitleFrame());
    if (child == mRelatedTermsDividerLayout.get()) return RVDLayoutGeometry::makeWithFrame(footerTermsDividerFrame());
    if (child == mIndexLabelLayout.get()) return RVDLayoutGeometry::makeWithFrame(footerIndexTitleFrame());
    if (child == mIndexDividerLayout.get()) return RVDLayoutGeometry::makeWithFrame(footerIndexDividerFrame());
    return nullptr;
}

// Geometry.

void HXGlossaryEntryLayout::placeFooterLayout(RVDLayout* layout, int32_t portion) {
    if (!layout || !layout->geometry()) return;
    const double top = p_topCoordinateForPortion(portion) + mFooterOffset;
    const GFAffineTransform t = layout->geometry()->transform();
    // Moves by the difference to the wanted top, so a repeated call does no harm: from 200 to 260
    // the first call moves the text by 60 and the next by 0.
    layout->setGeometry(layout->geometry()->geometryByTranslating(0, top - t.ty));
}

Ref<RVDLayoutGeometry> HXGlossaryEntryLayout::impl_computeLayoutGeometry() {
    const double padding = valueForDistance(HXGlossaryEntryDistanceBottomPadding);
    const int32_t count = p_portionCount();
    // The bottom padding is counted twice, once below the body here and once with the footer in
    // tail.
    double main = padding, footer = 0;
    // Asking for the body's height also brings stacked drawables into place. These sums are not
    // cut to whole numbers as the tops are.
    for (int32_t portion = HXGlossaryEntryPortionHeader; portion <= HXGlossaryEntryPortionBody; ++portion)
        main += topMargin(portion) + p_heightForPortion(portion);
    for (int32_t portion = HXGlossaryEntryPortionRelatedTerms; portion < count; ++portion)
        footer += topMargin(portion) + p_heightForPortion(portion);
    const double tail = padding + footer;
    const GFRect view = p_unscaledViewFrameBasedOnStyle();
    double offset = 0;
    HXGlossaryEntryLayoutStyleProvider* p = provider();
    // The free height of the view goes between body and footer, which puts the footer at the
    // bottom. In a view 600 high with main 310 and tail 90, the offset is 200.
    if (p && p->glossaryEntryLayoutHasFooter()) offset = view.size.height - (main + tail);
    // Footer portions shorter than their least height move up by the shortfall.
    const double least = padding + valueForDistance(HXGlossaryEntryDistanceMinimumFooterHeight);
    // If the least height is 130 and the tail 90, the offset of 200 drops by 40 to 160.
    if (offset > 0 && least > tail) offset -= least - tail;
    // Content taller than the view would give a negative offset and draw the footer over the body;
    // 0 lets it follow directly. This must be set before the lines below, which all read it.
    mFooterOffset = std::max(0.0, offset);

    if (mRelatedTermsLayout) placeFooterLayout(mRelatedTermsLayout.get(), HXGlossaryEntryPortionRelatedTerms);
    if (mIndexLayout) placeFooterLayout(mIndexLayout.get(), HXGlossaryEntryPortionIndex);
    const double width = p ? sane(p->glossaryEntryLayoutContentSize().width) : 0;
    // The height includes the gap above the footer: 310 + 90 + 160 = 560 in the example above. The
    // width is the provider's content width, or 0 without a provider.
    Ref<RVDLayoutGeometry> own = RVDLayoutGeometry::makeWithFrame({view.origin, {width, main + tail + mFooterOffset}});
    // The same frames that layoutGeometryForLayout gives, set here directly because the offset has
    // just changed. Empty slots are passed over, and no label or divider is made.
    if (mRelatedTermsLabelLayout) mRelatedTermsLabelLayout->setGeometry(RVDLayoutGeometry::makeWithFrame(footerTermsTitleFrame()));
    if (mRelatedTermsDividerLayout)
        mRelatedTermsDividerLayout->setGeometry(RVDLayoutGeometry::makeWithFrame(footerTermsDividerFrame()));
    if (mIndexLabelLayout) mIndexLabelLayout->setGeometry(RVDLayoutGeometry::makeWithFrame(footerIndexTitleFrame()));
    if (mIndexDividerLayout) mIndexDividerLayout->setGeometry(RVDLayoutGeometry::makeWithFrame(footerIndexDividerFrame()));
    return own;
}

void HXGlossaryEntryLayout::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryLayout;
    // The selector strings must match the ones used elsewhere, such as "maximumFrameSizeForChild:"
    // in the obSendSuper call above.
    r.def<C, RVDLayout>("HXGlossaryEntryLayout")
        .adopts("RVWPColumnMetrics")
        .adopts("RVWPLayoutParent")
        .adopts(HXGlossaryLayoutRequirementsProviderProtocol)
        .adopts("RVDLayoutGeometryProvider")
        .ivar("mFooterOffset", &C::mFooterOffset)
        .exposed("layoutStyleProvider", &C::layoutStyleProvider)
        .exposed("setLayoutStyleProvider:", &C::setLayoutStyleProvider)
        .exposed("headerLayout", &C::headerLayout)
        .exposed("bodyLayout", &C::bodyLayout)
        .exposed("relatedTermsLayout", &C::relatedTermsLayout)
        .exposed("indexLayout", &C::indexLayout)
        .exposed("floatingLayout", &C::floatingLayout)
        .exposed("relatedTermsLabelLayout", &C::relatedTermsLabelLayout)
        .exposed("setRelatedTermsLabelLayout:", &C::setRelatedTermsLabelLayout)
        .exposed("indexLabelLayout", &C::indexLabelLayout)
        .exposed("setIndexLabelLayout:", &C::setIndexLabelLayout)
        .exposed("relatedTermsDividerLayout", &C::relatedTermsDividerLayout)
        .exposed("setRelatedTermsDividerLayout:", &C::setRelatedTermsDividerLayout)
        .exposed("indexDividerLayout", &C::indexDividerLayout)
        .exposed("setIndexDividerLayout:", &C::setIndexDividerLayout)
        .exposed("p_shouldHaveFloatingLayout", &C::p_shouldHaveFloatingLayout)
        .exposed("shouldWrapAgainstFloatingDrawables", &C::shouldWrapAgainstFloatingDrawables)
        .exposed("p_heightForPortion:", &C::p_heightForPortion)
        .exposed("p_topCoordinateForPortion:", &C::p_topCoordinateForPortion)
        .exposed("p_updateFloatingPositionsIfRequired", &C::p_updateFloatingPositionsIfRequired)
        .exposed("p_columnMargin", &C::p_columnMargin)
        .exposed("p_viewFrameBasedOnStyle", &C::p_viewFrameBasedOnStyle)
        .exposed("p_unscaledViewFrameBasedOnStyle", &C::p_unscaledViewFrameBasedOnStyle)
        .exposed("p_columnFrameBasedOnStyle", &C::p_columnFrameBasedOnStyle)
        .exposed("columnFrame", &C::columnFrame)
        .exposed("footerTermsTitleFrame", &C::footerTermsTitleFrame)
        .exposed("footerTermsDividerFrame", &C::footerTermsDividerFrame)
        .exposed("footerIndexTitleFrame", &C::footerIndexTitleFrame)
        .exposed("footerIndexDividerFrame", &C::footerIndexDividerFrame)
        .exposed("reliedOnLayouts", &C::reliedOnLayouts)
        .exposed("p_portionCount", &C::p_portionCount)
        .exposed("columnCount", &C::columnCount)
        .exposed("widthForColumnIndex:bodyWidth:", &C::widthForColumnIndex_bodyWidth)
        .exposed("gapForColumnIndex:bodyWidth:", &C::gapForColumnIndex_bodyWidth)
        .exposed("adjustedInsets", &C::adjustedInsets)
        .exposed("autosizeFlagsForTextLayout:", &C::autosizeFlagsForTextLayout)
        .exposed("verticalAlignmentForTextLayout:", &C::verticalAlignmentForTextLayout)
        .exposed("invalidateForAutosizingTextLayout:", &C::invalidateForAutosizingTextLayout)
        .exposed("dependentsOfTextLayout:", &C::dependentsOfTextLayout)
        .exposed("repClassForTextLayout:", &C::repClassForTextLayout)
        .exposed("maxAutoGrowHeightForTextLayout:", &C::maxAutoGrowHeightForTextLayout)
        .exposed("autosizedFrameForTextLayout:textSize:", &C::autosizedFrameForTextLayout_textSize)
        .exposed("nonAutosizedFrameForTextLayout:", &C::nonAutosizedFrameForTextLayout)
        .exposed("textWrapper", &C::textWrapper)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("maximumFrameSizeForChild:", &C::impl_maximumFrameSizeForChild);
}
