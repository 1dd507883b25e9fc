/*
 * Builds the two text stacks of a review's last page and keeps their wording in step with the
 * delegate's counts. Setting up stores the delegate, makes the stacks in its context and then
 * fills the three text storages; later count changes run the same filling step on the storages
 * already there. The stacks ask back for their children, width and minimum height, and the answers
 * come from this layout's own geometry. A change of that geometry therefore has to invalidate the
 * stacks. Text layouts are not stored but found through the stack and the storage each time.
 */
#include "app/textbook/widgets/review/HXWReviewSummaryLayout.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <cmath>

OB_REGISTERS(HXWReviewSummaryLayout);

namespace {
constexpr const char* kResultsFormat = "%lu out of %lu Answers Correct";
constexpr const char* kCongratulation = "Congratulations!\nYou’ve successfully completed this review.";
constexpr const char* kAdvice = "Go back to review incorrect answers and try again, or start over and clear all answers.";

// The format with its two "%lu" filled in order. The format is a translation, a resource: only that
// conversion is read, so a stray conversion in it prints as written.
std::string fillCounts(const std::string& format, uint64_t first, uint64_t second) {
    // With "%lu out of %lu Answers Correct" and the counts 2 and 3, the first match is at 0, so
    // "2" is written and `at` becomes 3. The next match is at 11: " out of " is copied, "3" is
    // written and `at` becomes 14. No match is left, so " Answers Correct" is copied whole and the
    // loop ends.
    std::string out;
    const uint64_t counts[] = {first, second};
    size_t used = 0, at = 0;
    while (at < format.size()) {
        const size_t found = format.find("%lu", at);
        // The test on `used` also keeps the index inside `counts`: a third "%lu" is copied as
        // plain text together with the rest of the format.
        if (found == std::string::npos || used == 2) {
            out.append(format, at, std::string::npos);
            break;
        }
        out.append(format, at, found - at);
        out += std::to_string(counts[used++]);
        at = found + 3;
    }
    return out;
}

// Turns a NaN, infinite, negative or zero measure into 0, so that the stacks are given a finite
// size that is not below zero.
GFFloat sane(GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Ref<HXWReviewSummaryLayout> HXWReviewSummaryLayout::makeWithDelegate(OBObject* delegate) {
    Ref<HXWReviewSummaryLayout> layout = adopt(new HXWReviewSummaryLayout());
    layout->initWithDelegate(delegate);
    return layout;
}

HXWReviewSummaryLayout::~HXWReviewSummaryLayout() = default;

void HXWReviewSummaryLayout::initWithDelegate(OBObject* delegate) {
    initWithInfo(nullptr);
    // The delegate has to be stored before the stacks are made, since context() asks it for the
    // context they are made in. The tags are what the callbacks and the rep use to tell the two
    // stacks apart.
    _delegate = Weak<OBObject>(delegate);
    _resultStack = HXWStackedControlContainer::makeWithContext_delegate(context(), this);
    _resultStack->setTag(kResultStackTag);
    _checkingStack = HXWStackedControlContainer::makeWithContext_delegate(context(), this);
    _checkingStack->setTag(kCheckingStackTag);
    // Filling the texts comes last because it needs the delegate and ends by invalidating the
    // children, which are the stacks made above.
    p_updateStorages();
}

// Asked anew on each call and not kept; it is null when the answer is not an RVPObjectContext.
RVPObjectContext* HXWReviewSummaryLayout::context() const {
    return dynamic_cast<RVPObjectContext*>(hxwAsk<OBObject*>(delegate(), "reviewSummaryContext"));
}

// Texts.

Ref<RVWPStorage> HXWReviewSummaryLayout::makeStorage(OBObject* style, const std::string& string) {
    // A null style, or an object that is not an RVSStyle, passes on as no paragraph style. An
    // empty string becomes a single space, so the storages made with {} below hold " " until their
    // real text replaces it.
    RVPObjectContext* ctx = context();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(ctx, false);
    // The engine has no default list style of a context yet: the text has none.
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        ctx, string.empty() ? " " : string, RVWPStorageKindTextBox, sheet.get(), dynamic_cast<RVSStyle*>(style), nullptr);
}

Ref<OBObject> HXWReviewSummaryLayout::storageWithStyle_string(OBObject* style, const std::string& string) {
    return Ref<OBObject>(makeStorage(style, string));
}

void HXWReviewSummaryLayout::replaceText(RVWPStorage* storage, const std::string& text) {
    // Equal text is left alone, which spares the storage an edit when the counts come in
    // unchanged. Otherwise the whole range is replaced, so nothing of the earlier sentence
    // remains.
    if (storage && storage->string() != text) storage->replaceCharactersInRange_withString(storage->range(), text);
}

// Each storage is made once and then edited in place. The text layouts are looked up by storage,
// so a new object here would have to reach the stacks as well. A paragraph style is asked for only
// when its storage is made; later updates change the characters and not the style.
void HXWReviewSummaryLayout::p_updateStorages() {
    OBObject* d = delegate();
    if (!_summaryStorage) _summaryStorage = makeStorage(hxwAsk<Ref<RVSStyle>>(d, "reviewSummaryResultsParagraphStyle").get(), {});
    if (!_instructionalStorage)
        _instructionalStorage = makeStorage(hxwAsk<Ref<RVSStyle>>(d, "reviewSummaryInstructionalParagraphStyle").get(), {});
    if (!_checkingAnswerStorage)
        _checkingAnswerStorage = makeStorage(hxwAsk<Ref<RVSStyle>>(d, "reviewSummaryCheckingParagraphStyleWithIndent:", kCheckingIndent).get(),
                                             HXLocalizedString("Checking Answers…"));
    const uint64_t questions = hxwAsk<uint64_t>(d, "reviewSummaryQuestionCount");
    const uint64_t correct = hxwAsk<uint64_t>(d, "reviewSummaryCorrectCount");
    // The right answers fill the first place and the number of questions the second: 1 right of 3
    // gives "1 out of 3 Answers Correct". A translation has to keep that order, as the places are
    // not numbered.
    replaceText(_summaryStorage.get(), fillCounts(HXLocalizedString(kResultsFormat), correct, questions));
    // Equal counts choose the congratulation, so a review with 0 questions and 0 right answers
    // gets it too, while 3 questions with 1 right get the advice.
    replaceText(_instructionalStorage.get(), HXLocalizedString(questions == correct ? kCongratulation : kAdvice));
    invalidateChildren();
}

void HXWReviewSummaryLayout::answersUpdated() { p_updateStorages(); }

// Children.

std::vector<Ref<RVDInfo>> HXWReviewSummaryLayout::impl_childInfosForLayout() { return {_resultStack, _checkingStack}; }

// With a layout controller, the layout is asked for by info and parent. Without one, the existing
// children are searched for the one whose info is this very stack. Either way the result may be
// null, and the callers have to allow for it.
HXWStackedControlContainerLayout* HXWReviewSummaryLayout::stackLayout(const HXWStackedControlContainer* stack) const {
    if (!stack) return nullptr;
    if (RVDLayoutController* controller = layoutController())
        return dynamic_cast<HXWStackedControlContainerLayout*>(controller->layoutForInfo_childOfLayout(stack, this));
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* l = dynamic_cast<HXWStackedControlContainerLayout*>(child.get()); l && l->info() == stack) return l;
    return nullptr;
}

HXWStackedControlContainerLayout* HXWReviewSummaryLayout::checkingLayout() const { return stackLayout(_checkingStack.get()); }
HXWStackedControlContainerLayout* HXWReviewSummaryLayout::resultsLayout() const { return stackLayout(_resultStack.get()); }

// Null if either the stack's layout or the text's layout within it is not there yet; the two
// getters below work alike.
RVWPLayout* HXWReviewSummaryLayout::checkingWPLayout() const {
    HXWStackedControlContainerLayout* stack = checkingLayout();
    return stack ? stack->textLayoutForStorage(_checkingAnswerStorage.get()) : nullptr;
}

RVWPLayout* HXWReviewSummaryLayout::summaryWPLayout() const {
    HXWStackedControlContainerLayout* stack = resultsLayout();
    return stack ? stack->textLayoutForStorage(_summaryStorage.get()) : nullptr;
}

RVWPLayout* HXWReviewSummaryLayout::instructionalWPLayout() const {
    HXWStackedControlContainerLayout* stack = resultsLayout();
    return stack ? stack->textLayoutForStorage(_instructionalStorage.get()) : nullptr;
}

// Walks the tree with an explicit stack instead of recursion. This layout itself is not in the
// result. A child that is not an RVDLayout is left out, but its own children are still visited.
// All children of one layout are listed together, before anything deeper, and the last child is
// then opened first.
std::vector<Ref<RVDLayout>> HXWReviewSummaryLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    std::vector<const RVDAbstractLayout*> stack{this};
    while (!stack.empty()) {
        const RVDAbstractLayout* at = stack.back();
        stack.pop_back();
        for (const Ref<RVDAbstractLayout>& child : at->children()) {
            if (auto* l = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(l);
            stack.push_back(child.get());
        }
    }
    return out;
}

void HXWReviewSummaryLayout::invalidateSize() {
    RVDLayout::invalidateSize();
    // A list of three lookups, any of which may be null before the stacks are laid out.
    for (RVWPLayout* text : {checkingWPLayout(), summaryWPLayout(), instructionalWPLayout()})
        if (text) text->invalidateSize();
}

Ref<RVDLayoutGeometry> HXWReviewSummaryLayout::impl_computeLayoutGeometry() {
    // The inherited computation gives the frame, and its size is compared with the one the stacks
    // were last placed for. `_placedSize` starts at -1 by -1, so the first pass differs even when
    // the frame is empty or missing and counts as 0 by 0. Going from 400 by 300 to 300 by 400
    // invalidates both stacks; a second pass at 300 by 400 leaves them alone.
    Ref<RVDLayoutGeometry> own = obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
    // The stacks take this layout's size: they are placed again when it changes.
    const GFSize size = own ? own->frame().size : GFSize{0, 0};
    if (size.width != _placedSize.width || size.height != _placedSize.height) {
        _placedSize = size;
        for (HXWStackedControlContainerLayout* stack : {resultsLayout(), checkingLayout()})
            if (stack) stack->invalidate();
    }
    return own;
}

OBClass* HXWReviewSummaryLayout::impl_repClassOverride() { return obClassNamed("HXWReviewSummaryRep"); }

// The stacks.

std::vector<Ref<OBObject>> HXWReviewSummaryLayout::controlContainerChildInfosForLayout(OBObject* container) {
    // A container that is not a stack layout gets the tag OBNotFound and so no children. In the
    // results stack the counts line comes first and the instruction second, which is their order
    // on the page.
    const auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(container);
    const uint64_t tag = stack ? stack->tag() : OBNotFound;
    if (tag == kCheckingStackTag) return {_checkingAnswerStorage};
    if (tag == kResultStackTag) return {_summaryStorage, _instructionalStorage};
    return {};
}

std::vector<Ref<OBObject>> HXWReviewSummaryLayout::controlContainerChildrenForLayout(OBObject* container) {
    return controlContainerChildInfosForLayout(container);
}

GFFloat HXWReviewSummaryLayout::stackedControlContainerWidth(OBObject*) {
    // There is no geometry before the first layout, and the width is then 0. The stack gets its
    // real width once impl_computeLayoutGeometry sees the new size and invalidates it. The minimum
    // height below works the same way.
    const RVDLayoutGeometry* g = geometry();
    return sane(g ? g->frame().size.width : 0);
}

GFFloat HXWReviewSummaryLayout::stackedControlContainerMinHeight(OBObject*) {
    const RVDLayoutGeometry* g = geometry();
    return sane(g ? g->frame().size.height : 0);
}

// The names here are looked up as strings, so a renamed method needs its old string kept or every
// asker changed. Besides the three protocol methods, this layout also asks its delegate by name
// for "reviewSummaryContext" and the three paragraph styles.
void HXWReviewSummaryLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewSummaryLayout;
    // What the summary asks its delegate: the counts and whether the results show (read by name, also by the
    // summary's accessibility).
    r.protocol("HXWReviewSummaryLayoutDelegate")
        .required<bool()>("reviewSummaryShouldShowResults")
        .required<uint64_t()>("reviewSummaryQuestionCount")
        .required<uint64_t()>("reviewSummaryCorrectCount");
    // The factory gives a bare object without storages or stacks; "initWithDelegate:" has to
    // follow before it is laid out.
    r.def<C, HXWContainerLayout>("HXWReviewSummaryLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWReviewSummaryLayout())); })
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .exposed("initWithDelegate:", &C::initWithDelegate)
        .exposed("delegate", &C::delegate)
        .exposed("answersUpdated", &C::answersUpdated)
        .exposed("storageWithStyle:string:", &C::storageWithStyle_string)
        .exposed("checkingLayout", &C::checkingLayout)
        .exposed("resultsLayout", &C::resultsLayout)
        .exposed("checkingWPLayout", &C::checkingWPLayout)
        .exposed("summaryWPLayout", &C::summaryWPLayout)
        .exposed("instructionalWPLayout", &C::instructionalWPLayout)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("invalidateSize", &C::invalidateSize)
        .exposed("summaryStorage", &C::summaryStorage)
        .exposed("instructionalStorage", &C::instructionalStorage)
        .exposed("checkingAnswerStorage", &C::checkingAnswerStorage)
        .exposed("resultStack", &C::resultStack)
        .exposed("checkingStack", &C::checkingStack)
        .exposed("controlContainerChildInfosForLayout:", &C::controlContainerChildInfosForLayout)
        .exposed("controlContainerChildrenForLayout:", &C::controlContainerChildrenForLayout)
        .exposed("stackedControlContainerWidth:", &C::stackedControlContainerWidth)
        .exposed("stackedControlContainerOrigin:", &C::stackedControlContainerOrigin)
        .exposed("stackedControlContainerInsets:", &C::stackedControlContainerInsets)
        .exposed("stackedControlContainer:verticalPaddingAfter:", &C::stackedControlContainer_verticalPaddingAfter)
        .exposed("stackedControlContainer:alignmentForLayout:", &C::stackedControlContainer_alignmentForLayout)
        .exposed("stackedControlContainerVerticalAlignment:", &C::stackedControlContainerVerticalAlignment)
        .exposed("stackedControlContainerMinHeight:", &C::stackedControlContainerMinHeight)
        .exposed("stackedControlContainer:autoGrowHorizontallyTextLayout:", &C::stackedControlContainer_autoGrowHorizontallyTextLayout);
}
