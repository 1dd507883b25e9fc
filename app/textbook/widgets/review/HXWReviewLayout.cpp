/*
 * Lays out a quiz widget: a stage with one page per question side by side, a summary page after
 * them when there are several, and a bar of controls below. Updating the children builds the
 * stage, bar and page containers, and computing the geometry sets the stage frame that the later
 * frame answers are derived from. The containers then come back to this object as their delegate,
 * and a tag and page index tell it which child is asking. Question layouts, dividers, number
 * labels and the summary are made on first request and kept. The widget has two forms, set in the
 * page or expanded by its host, and many answers depend on which one holds.
 */
#include "app/textbook/widgets/review/HXWReviewLayout.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewWidgetDataController.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/draw/GFColor.h"

#include <cstdio>

OB_REGISTERS(HXWReviewLayout);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/HXWReviewLayout";
// Keys of the style properties read and written below. They have to agree with the numbers the
// style library uses.
constexpr int32_t kBoldProperty = 19, kFontSizeProperty = 17, kTextColorProperty = 18;
constexpr int32_t kAlignmentProperty = 86, kFirstIndentProperty = 81, kLeftIndentProperty = 80;
constexpr int32_t kCapitalizationProperty = 21, kUnderlineProperty = 22, kLineSpacingProperty = 85;
constexpr int32_t kFillProperty = 516;
constexpr RVWPStorageKind kLabelStorageKind = RVWPStorageKind(3);

const HXWControl* controlOf(const OBObject* object) { return dynamic_cast<const HXWControl*>(object); }

// OBNotFound stands for an object that is not a control, null included.
uint64_t tagOf(const OBObject* object) {
    const HXWControl* control = controlOf(object);
    return control ? control->tag() : OBNotFound;
}

Ref<RVDLayoutGeometry> geometryWithFrame(GFRect frame) { return RVDLayoutGeometry::makeWithFrame(frame); }

template <class T>
std::vector<Ref<OBObject>> slice(const std::vector<Ref<T>>& list, OBRange range) {
    // The length is compared with what remains after the location, so the two are never added and
    // can't overflow. A range that runs past the end gives nothing, not a shortened list: of 4
    // pages, {2, 2} gives the last two and {3, 2} gives none.
    if (range.location > list.size() || range.length > list.size() - range.location) return {};
    return {list.begin() + range.location, list.begin() + range.location + range.length};
}

// Luminance of a colour as the eye weighs red, green and blue.
double luminance(const RVUColor* colour) {
    // Full red weighs 0.299 and counts as dark against a limit of 0.5; full green weighs 0.587 and
    // counts as light. Alpha plays no part.
    const GFRGBA c = colour->gfColor()->rgba();
    return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
}

// A question layout's stack, which measures it.
HXWStackedControlContainerLayout* stackOf(OBObject* questionLayout) {
    // Null until the question layout has been put into a stack, so the size questions below have
    // to allow for that.
    auto* layout = dynamic_cast<RVDAbstractLayout*>(questionLayout);
    return layout ? dynamic_cast<HXWStackedControlContainerLayout*>(layout->parent()) : nullptr;
}
}  // namespace

Ref<HXWReviewLayout> HXWReviewLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWReviewLayout> layout = adopt(new HXWReviewLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWReviewLayout::~HXWReviewLayout() = default;

// Null when there is no info or it is of another kind; the methods here check for it and fall back
// to empty answers.
HXWReviewInfo* HXWReviewLayout::reviewInfo() const { return dynamic_cast<HXWReviewInfo*>(info()); }

// The root is reached through the layout controller's canvas and that canvas's controller. Before
// this layout belongs to a layout controller the way is cut, and callers then go on without stored
// data.
HXDocumentRoot* HXWReviewLayout::documentRoot() const {
    RVDLayoutController* controller = layoutController();
    OBObject* canvas = controller ? controller->canvas() : nullptr;
    return documentRootOfCanvasController(hxwAsk<OBObject*>(canvas, "canvasController"));
}

HXDocumentRoot* HXWReviewLayout::documentRootOfCanvasController(OBObject* icc) {
    static const OBSel root = obSel("documentRoot");
    // The canvas controller is asked first, then its delegate. One that doesn't answer the
    // selector, or answers with some other kind of root, is passed over and the next is tried.
    for (OBObject* asked : {icc, hxwAsk<OBObject*>(icc, "delegate")})
        if (asked && obRespondsToSelector(asked, root))
            // Boxed: controllers and delegates answer with roots of their own types.
            if (auto* found = dynamic_cast<HXDocumentRoot*>(obSendBoxed(asked, root).object().get())) return found;
    return nullptr;
}

// Lets this layout use classes it knows by name alone. Null when no class of that name is
// registered; callers then leave out the bar, divider or summary and carry on.
Ref<OBObject> HXWReviewLayout::makeByName(const char* className) const {
    OBClass* cls = obClassNamed(className);
    return cls ? cls->makeInstance() : nullptr;
}

// Where the widget stands.

bool HXWReviewLayout::isExpanded() const {
    // Without a delegate the widget counts as set in the page.
    return delegate() && HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<HXWReviewLayout*>(this)) ==
                             HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
}

bool HXWReviewLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWReviewLayout*>(this));
}

bool HXWReviewLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWReviewLayout*>(this));
}

// The delegate is held weakly and decides whether the widget is expanded and how large it is, so a
// new one makes the present geometry and children out of date.
void HXWReviewLayout::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    p_invalidateExternal();
}

// The parent class handles the event first; then all is laid out again, since the controller opens
// the way to the canvas and document root.
void HXWReviewLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    p_invalidateExternal();
}

void HXWReviewLayout::p_invalidateExternal() {
    invalidate();
    invalidateChildren();
}

bool HXWReviewLayout::isExpandedOnly() const {
    RVDInfo* self = info();
    return hxwAsk<bool>(self ? self->parentInfo() : nullptr, "isExpandedOnly");
}

// One compact direction is enough here, while p_useCompactPadding asks for both. An expanded
// widget of compact width and regular height thus gets the phone layout with the normal padding.
// In the page both answer false.
bool HXWReviewLayout::usePhoneLayout() const {
    if (!isExpanded()) return false;
    return HXWLayoutAsksSizeClass(this, "layoutIsCompactWidth", "isCompactWidth") ||
           HXWLayoutAsksSizeClass(this, "layoutIsCompactHeight", "isCompactHeight");
}

bool HXWReviewLayout::p_useCompactPadding() const {
    return isExpanded() && HXWLayoutAsksSizeClass(this, "layoutIsCompactWidth", "isCompactWidth") &&
           HXWLayoutAsksSizeClass(this, "layoutIsCompactHeight", "isCompactHeight");
}

bool HXWReviewLayout::hasTitle() const {
    const HXWReviewInfo* review = reviewInfo();
    return review && review->adornmentInfo() && review->adornmentInfo()->hasTitle();
}

// Pages.

uint64_t HXWReviewLayout::questionCount() const {
    const HXWReviewInfo* review = reviewInfo();
    return review ? review->questionCount() : 0;
}

// The extra page is the summary, which a single question doesn't get: 0 questions make 0 pages, 1
// makes 1 and 3 make 4. The summary's page index therefore equals the question count, an index at
// which there is no question.
uint64_t HXWReviewLayout::numberOfStagePages() const {
    const uint64_t n = questionCount();
    return n > 1 ? n + 1 : n;
}

void HXWReviewLayout::setQuestionIndex(uint64_t index) {
    // Setting the same page again stops here, so it doesn't cause the children to be laid out
    // again.
    if (index == _questionIndex) return;
    _questionIndex = index;
    // The phone layout's number label follows the page.
    invalidateChildren();
}

std::vector<Ref<OBObject>> HXWReviewLayout::infosForStagePages(OBRange range) const { return slice(_stagePages, range); }

std::vector<Ref<OBObject>> HXWReviewLayout::infosForScrollablePage(uint64_t page) const {
    // The list holds the summary container after the question stacks, so the last page of a longer
    // quiz answers with the summary.
    if (page >= _questionStackedContainers.size()) return {};
    return {Ref<OBObject>(_questionStackedContainers[page])};
}

OBObject* HXWReviewLayout::layoutForQuestion(const HXWReviewQuestion* question) {
    const HXWReviewInfo* review = reviewInfo();
    // A question from another widget has the index OBNotFound, which is out of range and gives
    // null.
    return review ? questionLayoutAtPage(review->indexOfQuestion(question)) : nullptr;
}

// Makes the question's layout on the first request and returns the same one afterwards. It must
// stay the same object, because a question layout's stack, position and size are found by
// identity.
OBObject* HXWReviewLayout::questionLayoutAtPage(uint64_t page) {
    HXWReviewInfo* review = reviewInfo();
    HXWReviewQuestion* question = review ? review->questionAtIndex(page) : nullptr;
    if (!question) return nullptr;
    auto it = _questionLayouts.find(page);
    if (it != _questionLayouts.end()) return it->second.get();
    // A question whose layout class is not built draws no layout of its own: its page shows its number
    // and prompt.
    OBClass* cls = question->layoutClass();
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    if (!made) return nullptr;
    // The instance is made without arguments and has to be given its question, page and delegate
    // before anyone uses it.
    obSend<void>(made.get(), OB_SEL("initWithQuestion:index:delegate:"), static_cast<OBObject*>(question), page,
                 static_cast<OBObject*>(this));
    return _questionLayouts.emplace(page, made).first->second.get();
}

OBObject* HXWReviewLayout::dividerLayoutAtPage(uint64_t page) {
    // Dividers belong to question pages; the summary page's index equals the question count and
    // gets none.
    if (page >= questionCount()) return nullptr;
    auto it = _dividerLayouts.find(page);
    if (it != _dividerLayouts.end()) return it->second.get();
    Ref<OBObject> made = makeByName("HXWReviewDividerLayout");
    if (!made) return nullptr;
    return _dividerLayouts.emplace(page, made).first->second.get();
}

RVWPStorage* HXWReviewLayout::questionNumberStorageAtPageIndex(uint64_t page) {
    HXWReviewInfo* review = reviewInfo();
    const uint64_t n = questionCount();
    // A single question is not numbered, and the summary page has no number.
    if (n < 2 || page >= n) return nullptr;
    auto it = _questionNumberStorages.find(page);
    if (it != _questionNumberStorages.end()) return it->second.get();
    char text[128];
    // Pages count from 0 and the text from 1, so page 1 of 3 questions reads "Question 2 of 3". A
    // translation must keep both %lu places in this order. The text is cut at 127 characters and
    // kept once made, so it relies on the question count staying as it is.
    std::snprintf(text, sizeof text, HXLocalizedString("Question %lu of %lu").c_str(), static_cast<unsigned long>(page + 1),
                  static_cast<unsigned long>(n));
    RVPObjectContext* context = review->context();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context, text, kLabelStorageKind, sheet.get(), review->questionNumberStyle());
    return _questionNumberStorages.emplace(page, storage).first->second.get();
}

OBObject* HXWReviewLayout::summaryLayout() {
    // Made just for quizzes of two or more questions. If the class can't be found, the member
    // stays null and the next call tries again.
    if (!_summaryLayout && questionCount() > 1) {
        _summaryLayout = makeByName("HXWReviewSummaryLayout");
        if (_summaryLayout) obSend<void>(_summaryLayout.get(), OB_SEL("initWithDelegate:"), static_cast<OBObject*>(this));
    }
    return _summaryLayout.get();
}

// The summary layout makes the storage, so it is fetched first; with no summary there is no title
// either. The storage is made once and then kept.
RVWPStorage* HXWReviewLayout::summaryTitleStorage() {
    OBObject* summary = summaryLayout();
    if (!_summaryTitleStorage && summary)
        _summaryTitleStorage = Ref<RVWPStorage>(dynamic_cast<RVWPStorage*>(
            hxwAsk<Ref<OBObject>>(summary, "storageWithStyle:string:", static_cast<OBObject*>(reviewSummaryTitleParagraphStyle().get()),
                                  HXLocalizedString("Summary"))
                .get()));
    return _summaryTitleStorage.get();
}

// Reads the page the reader last had open from the stored record. Without an info, a root, a data
// context or a record it answers 0, the first page.
uint64_t HXWReviewLayout::p_initialQuestionIndex() {
    HXWReviewInfo* review = reviewInfo();
    HXDocumentRoot* root = documentRoot();
    if (!review || !root) return 0;
    Ref<OBManagedObjectContext> temporary = newTemporaryReviewDataMOC(root);
    if (!temporary) return 0;
    Ref<RVWReviewWidgetData> data = reviewWidgetDataForWidgetID_temporaryMOC(root, review->reviewID(), temporary.get());
    // A stored page that no longer exists (or was never one) opens the first page.
    const auto page = data ? uint64_t(data->currentPage()) : 0;
    return page < numberOfStagePages() ? page : 0;
}

// Rebuilds three lists that run in step: entry i of each belongs to page i, as the outer page
// container, the scrolling canvas inside it, and the stack or summary inside that.
void HXWReviewLayout::p_updatePageLayouts() {
    const uint64_t pages = numberOfStagePages();
    // The page count is the sole test for a rebuild, so an ordinary update keeps the containers
    // and whatever refers to them.
    if (pages == _stagePages.size()) return;
    _stagePages.clear();
    _scrollableCanvasLayouts.clear();
    _questionStackedContainers.clear();
    HXWReviewInfo* review = reviewInfo();
    if (pages == 0 || !review) return;
    RVPObjectContext* context = review->context();
    // All three lists grow in this one place, which keeps their indexes equal. The index set on
    // the container later decides how far along the stage the page stands.
    auto addPage = [&](uint64_t page, Ref<HXWControlContainer> content) {
        Ref<HXWControlContainer> container = HXWControlContainer::makeWithContext_delegate(context, this);
        container->setTag(kPageTag);
        container->setIndex(page);
        _stagePages.push_back(std::move(container));
        _scrollableCanvasLayouts.push_back(HXWScrollableCanvasControlLayout::makeWithTag_index(kScrollablePageTag, page));
        _questionStackedContainers.push_back(std::move(content));
    };
    const uint64_t n = questionCount();
    for (uint64_t i = 0; i < n; ++i) {
        Ref<HXWStackedControlContainer> stack = HXWStackedControlContainer::makeWithContext_delegate(context, this);
        stack->setTag(kQuestionStackTag);
        stack->setIndex(i);
        addPage(i, stack);
    }
    if (n > 1) {
        // The summary container is recognised by its tag alone. It is given no page index, since
        // there is no more than one.
        Ref<HXWControlContainer> summary = HXWControlContainer::makeWithContext_delegate(context, this);
        summary->setTag(kSummaryContainerTag);
        addPage(n, summary);
    }
}

// The stage, bar, pages and current page are made ready before the parent class updates the
// children, because the child lists given below leave out whatever has not been made.
void HXWReviewLayout::impl_updateChildrenFromInfo() {
    if (!_stageCanvasLayout) {
        // The stage is not a page, so its index is OBNotFound.
        _stageCanvasLayout = HXWPagedCanvasControlLayout::makeWithTag_index(kStageTag, OBNotFound);
        // The bar is the review controls' own layout, made by name.
        Ref<OBObject> controls = makeByName("HXWReviewControlsLayout");
        if (controls) {
            obSend<void>(controls.get(), OB_SEL("initWithDelegate:"), static_cast<OBObject*>(this));
            // The tag is what layoutGeometryForLayout knows the bar by. It is set through a
            // message because the class is not known here by type.
            hxwTell(controls.get(), "setTag:", uint64_t(kControlsTag));
            _controlsLayout = Ref<RVDLayout>(dynamic_cast<RVDLayout*>(controls.get()));
        }
    }
    p_updatePageLayouts();
    // The stored page is read while no page is set yet. Later updates skip this and leave the
    // reader on the page they have turned to.
    if (_questionIndex == OBNotFound) _questionIndex = p_initialQuestionIndex();
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("updateChildrenFromInfo"));
}

std::vector<Ref<RVDInfo>> HXWReviewLayout::impl_childInfosForLayout() {
    HXWReviewInfo* review = reviewInfo();
    if (!review) return {};
    // The widget's own content is the stage and bar; on the page its adornment (background, title, caption)
    // goes round them. Expanded, the panels show the title instead.
    std::vector<Ref<OBObject>> infos;
    // The list passed in is empty, so the adornment gives back just its own pieces; the stage and
    // bar join as additional layouts instead.
    if (!isExpanded() && review->adornmentInfo()) infos = review->adornmentInfo()->interleavedInfosWithInfos(infos);
    std::vector<Ref<RVDInfo>> out;
    for (const Ref<OBObject>& o : infos)
        if (auto* i = dynamic_cast<RVDInfo*>(o.get())) out.emplace_back(i);
    return out;
}

std::vector<Ref<RVDLayout>> HXWReviewLayout::impl_additionalLayouts() {
    std::vector<Ref<RVDLayout>> out;
    if (_stageCanvasLayout) out.emplace_back(_stageCanvasLayout);
    // In the expanded form the bar is left out of this layout's children, though the object is
    // kept for the return to the page.
    if (_controlsLayout && !isExpanded()) out.push_back(_controlsLayout);
    return out;
}

std::vector<Ref<RVDLayout>> HXWReviewLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(layout);
    return out;
}

void HXWReviewLayout::invalidateSize() {
    // The question and divider layouts sit inside the stacks, not directly under this layout, and
    // their sizes come from the stage. They are therefore told separately after the parent class
    // has done its part.
    RVDLayout::invalidateSize();
    invalidateQuestionLayouts();
}

void HXWReviewLayout::invalidateQuestionLayouts() {
    // Goes through the layouts made so far and makes no new ones; an object that is not an
    // RVDLayout is passed over.
    for (auto* layouts : {&_questionLayouts, &_dividerLayouts})
        for (auto& [page, layout] : *layouts)
            if (auto* l = dynamic_cast<RVDLayout*>(layout.get())) l->invalidateSize();
}

// Geometry.

Ref<RVDLayoutGeometry> HXWReviewLayout::layoutGeometryFromProvider() {
    // Expanded, the widget fills the bounds its delegate gives; in the page the parent class works
    // out the geometry.
    if (isExpanded()) return geometryWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
}

// Returns the widget's own geometry and, on the way, sets the stage frame and corner radius. The
// bar, pages, dividers and summary are placed from that frame, so this has to run before their
// geometry is asked for.
Ref<RVDLayoutGeometry> HXWReviewLayout::impl_computeLayoutGeometry() {
    Ref<RVDLayoutGeometry> base = layoutGeometryFromProvider();
    if (isExpanded()) {
        OBObject* host = delegate();
        _stageFrame = HXWWidgetLayoutDelegate::boundsOf(host);
        _stageCornerRadius = 0;
        // A host that doesn't answer for its panels gives up the whole of its bounds to the stage.
        // Panel 0 is the one above and panel 1 the one below.
        if (hxwAnswers(host, "expandedHeightForPanel:allowDefault:")) {
            const auto top = GFFloat(hxwAsk<double>(host, "expandedHeightForPanel:allowDefault:", int64_t(0), true));
            const auto bottom =
                std::max(GFFloat(hxwAsk<double>(host, "expandedHeightForPanel:allowDefault:", int64_t(1), true)), kMinimumBottomPanel);
            // The stage moves down by the top panel and loses both in height: in bounds 700 high,
            // panels of 50 and 60 leave a stage of 590 that starts 50 down. A bottom panel lower
            // than kMinimumBottomPanel is counted as that minimum.
            _stageFrame.origin.y += top;
            _stageFrame.size.height -= top + bottom;
        }
    } else {
        const HXWReviewInfo* review = reviewInfo();
        const HXWStageGeometry* stage = review ? review->stageGeometry() : nullptr;
        // In the page the stage comes from the book; without a review info it is an empty
        // rectangle.
        _stageFrame = stage ? stage->frame() : GFRectZero;
        _stageCornerRadius = stage ? stage->cornerRadius() : 0;
    }
    return base;
}

GFRect HXWReviewLayout::controlsFrame() const {
    // The bar hangs below the stage at the same left edge and width, so it follows the stage
    // wherever computeLayoutGeometry puts it.
    return {{_stageFrame.origin.x, _stageFrame.origin.y + _stageFrame.size.height + kControlsGap}, {_stageFrame.size.width, kControlsHeight}};
}

GFSize HXWReviewLayout::maximumContentSize() const {
    HXDocumentRoot* root = documentRoot();
    auto* book = root ? dynamic_cast<HXBookDescription*>(root->bookDescription().get()) : nullptr;
    // A book set for landscape gets the wide size. Any other gets the tall one, as does a widget
    // whose document root or book can't be found.
    return book && book->bookIsPaginatedForLandscape() ? GFSize{1024, 748} : GFSize{768, 1004};
}

// Gives the frame of a child this layout places itself. Null means the child is placed by other
// means, as the question stacks are: their tag falls to the default.
Ref<RVDLayoutGeometry> HXWReviewLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child) return nullptr;
    // The summary layout is known by identity. Null children have already been turned away, so a
    // summary that was never made can't match here.
    if (child == _summaryLayout.get()) return geometryWithFrame({{0, 0}, _stageFrame.size});
    const HXWControl* control = controlOf(child);
    // Some layouts carry the tag themselves; for the others it is on the info they were made from.
    if (!control) control = controlOf(child->info());
    if (!control) return nullptr;
    const GFSize stage = _stageFrame.size;
    switch (control->tag()) {
        case kStageTag: return geometryWithFrame(_stageFrame);
        case kControlsTag: return geometryWithFrame(controlsFrame());
        // Pages stand side by side in the stage's own coordinates: on a stage 600 wide, page 2
        // begins at x 1,200. What lies inside a page starts at its corner, hence the zero origins
        // below.
        case kPageTag: return geometryWithFrame({{GFFloat(control->index()) * stage.width, 0}, stage});
        case kScrollablePageTag:
        case kSummaryContainerTag: return geometryWithFrame({{0, 0}, stage});
        default: return nullptr;
    }
}

// Colours.

Ref<RVUColor> HXWReviewLayout::p_contrastingColor() const {
    const HXWReviewInfo* review = reviewInfo();
    const HXWWidgetAdornmentInfo* adornment = review ? review->adornmentInfo() : nullptr;
    const HXWWidgetBackgroundInfo* background = adornment ? adornment->background() : nullptr;
    if (!background || !background->shapeStyle()) return RVUColor::blackColor();
    // A fill that is not a colour counts as white.
    Ref<RVDColorFill> fill = background->shapeStyle()->valueForProperty(kFillProperty).objectAs<RVDColorFill>();
    // A background of grey 0.4 gets white, and one of exactly 0.5 stays with black.
    if (fill && fill->color() && luminance(fill->color().get()) < 0.5) return RVUColor::whiteColor();
    return RVUColor::blackColor();
}

// Tries in turn the info's own colour, the title's character style, the title's paragraph style,
// and last black or white to suit the background. The first one found is kept for later calls.
Ref<RVUColor> HXWReviewLayout::primaryColor() {
    // Tested before the kept colour, so the expanded form is black whatever colour the page form
    // has found, and that colour is still there on the return to the page.
    if (isExpanded()) return RVUColor::blackColor();
    if (_primaryColor) return _primaryColor;
    const HXWReviewInfo* review = reviewInfo();
    const HXWWidgetAdornmentInfo* adornment = review ? review->adornmentInfo() : nullptr;
    RVWPStorage* title = adornment ? adornment->titleStorage() : nullptr;
    if (review) _primaryColor = Ref<RVUColor>(review->primaryColor().get() ? dynamic_cast<RVUColor*>(review->primaryColor().get()) : nullptr);
    if (!_primaryColor && title) {
        // The style of the title's first character speaks for the whole title.
        Ref<RVSStyle> character = title->characterStyleAtCharIndex_effectiveRange(0, nullptr);
        if (character) _primaryColor = character->valueForProperty(kTextColorProperty).objectAs<RVUColor>();
    }
    if (!_primaryColor && title) {
        Ref<RVSStyle> paragraph = title->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
        OBValue value = paragraph ? paragraph->valueForProperty(kTextColorProperty) : OBValue();
        // A property that is not set is ordinary and goes unreported. One that is set but isn't a
        // colour is reported, and the search then goes on to the contrasting colour.
        if (!value.isNull() && !value.objectAs<RVUColor>())
            OBAssertionHandler::reportFormat("-[HXWReviewLayout primaryColor]", kSource, 206, "RVWPParagraph style returned non-RVUColor");
        _primaryColor = value.objectAs<RVUColor>();
    }
    if (!_primaryColor) _primaryColor = p_contrastingColor();
    return _primaryColor;
}

Ref<RVUColor> HXWReviewLayout::disabledPrimaryColor() {
    // The expanded form has a fixed grey, which is not kept, so it can't replace the page form's
    // colour.
    if (isExpanded()) return RVUColor::colorWithGFColor(GFColor::makeGray(0.5));
    if (!_disabledPrimaryColor) {
        Ref<RVUColor> primary = primaryColor();
        // The alpha is scaled, not replaced: an opaque colour goes to 0.4 and one already at 0.5
        // goes to 0.2.
        _disabledPrimaryColor = primary->colorWithAlphaComponent(primary->alphaComponent() * 0.4);
    }
    return _disabledPrimaryColor;
}

// Containers.

uint64_t HXWReviewLayout::pageOfContainer(const OBObject* container, uint64_t tag) const {
    // A container with another tag gives OBNotFound, which questionAtIndex turns into null.
    // Callers can thus pass any container and get nothing for the wrong kind.
    const HXWControl* control = controlOf(container);
    return control && control->tag() == tag ? control->index() : OBNotFound;
}

// Lists the text of a question page from the top: the number, then the prompt. Containers other
// than a question stack have no text of their own.
std::vector<Ref<OBObject>> HXWReviewLayout::controlContainerChildInfosForLayout(OBObject* container) {
    const uint64_t page = pageOfContainer(container, kQuestionStackTag);
    HXWReviewInfo* review = reviewInfo();
    HXWReviewQuestion* question = review ? review->questionAtIndex(page) : nullptr;
    std::vector<Ref<OBObject>> out;
    if (!question) return out;
    // The phone layout leaves the number out of the stack. This is why the children have to be
    // invalidated when the size or host changes.
    if (!usePhoneLayout())
        if (RVWPStorage* number = questionNumberStorageAtPageIndex(page)) out.emplace_back(number);
    if (question->prompt()) out.emplace_back(question->prompt());
    return out;
}

// Lists the children that are layouts already. Together they form the nesting: a page container
// holds its scrolling canvas, a question stack holds the divider and then the answers, and the
// summary container holds the summary.
std::vector<Ref<OBObject>> HXWReviewLayout::controlContainerAdditionalChildLayouts(OBObject* container) {
    std::vector<Ref<OBObject>> out;
    switch (tagOf(container)) {
        case kQuestionStackTag: {
            const uint64_t page = controlOf(container)->index();
            if (OBObject* divider = dividerLayoutAtPage(page)) out.emplace_back(divider);
            if (OBObject* question = questionLayoutAtPage(page)) out.emplace_back(question);
            break;
        }
        case kSummaryContainerTag:
            if (OBObject* summary = summaryLayout()) out.emplace_back(summary);
            break;
        case kPageTag: {
            const uint64_t page = controlOf(container)->index();
            // The page containers and canvases are rebuilt together, and the bound covers a
            // container left over from a longer list.
            if (page < _scrollableCanvasLayouts.size()) out.emplace_back(_scrollableCanvasLayouts[page]);
            break;
        }
        default: break;
    }
    return out;
}

std::vector<Ref<OBObject>> HXWReviewLayout::controlContainerChildrenForLayout(OBObject* container) {
    // The containers' layouts ask with themselves; their info is the container.
    auto* layout = dynamic_cast<RVDLayout*>(container);
    // A bare container is accepted as well as its layout, so both kinds of caller get the same
    // list.
    OBObject* info = layout && layout->info() ? static_cast<OBObject*>(layout->info()) : container;
    std::vector<Ref<OBObject>> out = controlContainerChildInfosForLayout(info);
    // The text goes first and the layouts after it, which gives a question page its order: number,
    // prompt, rule, answers.
    for (Ref<OBObject>& extra : controlContainerAdditionalChildLayouts(info)) out.push_back(std::move(extra));
    return out;
}

// Stacks.

GFEdgeInsets HXWReviewLayout::stackedControlContainerInsets(OBObject*) {
    // Compact padding changes the space at the top and bottom; the sides stay the same, so the
    // text width does not depend on it.
    const GFFloat v = p_useCompactPadding() ? kCompactStackInset : kStackInset;
    return {v, kStackSideInset, v, kStackSideInset};
}

// Gives the gap below one child of a question's stack. The child is recognised by comparing it
// with the layouts of the number, the prompt and the divider; the answers match none of them and
// get 0.
GFFloat HXWReviewLayout::stackedControlContainer_verticalPaddingAfter(OBObject* container, RVDLayout* layout) {
    auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(container);
    const uint64_t page = stack ? stack->index() : OBNotFound;
    const HXWReviewInfo* review = reviewInfo();
    const HXWReviewQuestion* question = review ? review->questionAtIndex(page) : nullptr;
    // A container that is not a stack has the page OBNotFound and so no question. Returning here
    // keeps the uses of stack below from meeting a null pointer.
    if (!layout || !question) return 0;
    const GFFloat afterPrompt = p_useCompactPadding() ? kCompactAfterPrompt : kAfterPrompt;
    // The number is looked up and not made, so asking for a gap never creates a label.
    if (auto it = _questionNumberStorages.find(page); it != _questionNumberStorages.end() && static_cast<RVDLayout*>(stack->textLayoutForStorage(it->second.get())) == layout)
        return usePhoneLayout() ? 0 : kAfterNumber;
    if (question->prompt() && static_cast<RVDLayout*>(stack->textLayoutForStorage(question->prompt())) == layout) return afterPrompt;
    if (auto it = _dividerLayouts.find(page); it != _dividerLayouts.end() && it->second.get() == layout) return afterPrompt;
    return 0;
}

// Sizes the dividers and answers null for any other layout. The line is 1 high and as wide as the
// stage less both side insets: 560 on a stage of 600 if the inset were 20.
Ref<RVDLayoutGeometry> HXWReviewLayout::stackedControlContainer_layoutGeometryForLayout(OBObject* container, RVDLayout* layout) {
    for (const auto& [page, divider] : _dividerLayouts) {
        if (divider.get() != layout) continue;
        // The rule keeps the place the stack gave it, between the prompt and the answers.
        auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(container);
        const GFRect placed = stack ? stack->frameForChild(layout) : GFRectNull;
        // Until the stack has placed the divider there is no frame for it, and the origin serves
        // for the time being.
        const GFPoint at = GFRectIsNull(placed) ? GFPoint{0, 0} : placed.origin;
        return geometryWithFrame({at, {_stageFrame.size.width - 2 * kStackSideInset, 1}});
    }
    return nullptr;
}

GFFloat HXWReviewLayout::stackedControlContainer_minHeightForChildLayout(OBObject*, RVDLayout* layout) {
    for (const auto& [page, divider] : _dividerLayouts)
        if (divider.get() == layout) return 1;
    // Layouts other than a divider get −1, which can't be taken for a real height of 0.
    return -1;
}

bool HXWReviewLayout::stackedControlContainer_isHeightFlexibleForLayout(OBObject*, RVDLayout* layout) {
    // The answers are the part that stretches. They are recognised by protocol, since their class
    // differs from one type of question to another.
    return layout && obConformsToProtocol(layout, "HXWReviewQuestionLayout");
}

// The answers take what is left of the page's minimum height: with 600, insets of 20 above and
// below and 160 of fixed content they get 400. When the fixed content alone is too tall the result
// is 0, never negative.
GFFloat HXWReviewLayout::stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight(OBObject* container, RVDLayout*,
                                                                                             GFFloat fixed) {
    const GFEdgeInsets insets = stackedControlContainerInsets(container);
    return std::max<GFFloat>(0, stackedControlContainerMinHeight(container) - insets.top - insets.bottom - fixed);
}

// Question layouts.

int64_t HXWReviewLayout::questionLayoutMode(OBObject*) const {
    if (!isExpanded()) return kRegular;
    // Height is asked before width, so an expanded widget that is compact in both directions is
    // laid out for compact height.
    if (HXWLayoutAsksSizeClass(this, "layoutIsCompactHeight", "isCompactHeight")) return kCompactHeight;
    if (HXWLayoutAsksSizeClass(this, "layoutIsCompactWidth", "isCompactWidth")) return kCompactWidth;
    return kRegular;
}

// The room inside the stack's insets, before the number, prompt and divider are taken off. Zero in
// both directions while the question layout is in no stack.
GFSize HXWReviewLayout::questionLayoutSize(OBObject* questionLayout) const {
    HXWStackedControlContainerLayout* stack = stackOf(questionLayout);
    if (!stack) return {0, 0};
    auto* self = const_cast<HXWReviewLayout*>(this);
    const GFEdgeInsets insets = self->stackedControlContainerInsets(stack);
    return {self->stackedControlContainerWidth(stack) - insets.left - insets.right,
            self->stackedControlContainerMinHeight(stack) - insets.top - insets.bottom};
}

GFSize HXWReviewLayout::questionAnswersLayoutSize(OBObject* questionLayout) const {
    HXWStackedControlContainerLayout* stack = stackOf(questionLayout);
    if (!stack) return {0, 0};
    // Takes the height the stack has really given the answers, so it is 0 until the stack has
    // placed them, while the width is known before that.
    const GFRect placed = stack->frameForChild(dynamic_cast<RVDLayout*>(questionLayout));
    return {questionLayoutSize(questionLayout).width, GFRectIsNull(placed) ? 0 : placed.size.height};
}

// Summary.

OBObject* HXWReviewLayout::reviewSummaryContext() const {
    const HXWReviewInfo* review = reviewInfo();
    return review ? review->context() : nullptr;
}

// Builds the summary's text styles as variations of the question number style, so they share its
// font and colour unless overridden here. Null when the widget has no such style.
Ref<RVSStyle> HXWReviewLayout::summaryStyle(double size, bool bold, double indent) const {
    const HXWReviewInfo* review = reviewInfo();
    RVSStyle* base = review ? review->questionNumberStyle() : nullptr;
    if (!base) return nullptr;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setBoolValue_forProperty(bold, kBoldProperty);
    map->setFloatValue_forProperty(size, kFontSizeProperty);
    map->setIntValue_forProperty(2, kAlignmentProperty);
    // The first line and the rest get the same indent, so wrapped lines stay in line with the
    // start.
    map->setFloatValue_forProperty(float(indent), kFirstIndentProperty);
    map->setFloatValue_forProperty(float(indent), kLeftIndentProperty);
    // Capitals and underline are set back to 0, and the line spacing to a relative 1, so that
    // settings made for the question numbers don't show up in the summary.
    map->setIntValue_forProperty(0, kCapitalizationProperty);
    map->setIntValue_forProperty(0, kUnderlineProperty);
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, 1))),
                               kLineSpacingProperty);
    return base->makeVariationWithPropertyMap(map.get());
}

// Counts the questions whose checked answer is all right. A right answer that was never checked is
// left out, and without a root or data context the count is 0.
uint64_t HXWReviewLayout::p_countCorrectAnswers() {
    HXWReviewInfo* review = reviewInfo();
    HXDocumentRoot* root = documentRoot();
    if (!review || !root) return 0;
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    if (!temporary) return 0;
    uint64_t right = 0;
    for (const Ref<HXWReviewQuestion>& question : review->questions()) {
        Ref<RVWReviewResponse> response = responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get());
        if (!response || !response->userHasCheckedAnswer()) continue;
        // The answer is evaluated afresh from the stored response. Passing false leaves the score
        // alone, so counting can be repeated without side effects.
        if (question->evaluateAnswerWithResponseController_updateScore_choiceBlock(root, false, nullptr) == HXWReviewQuestionStateAllRight)
            ++right;
    }
    return right;
}

// Answers whether no given answer still waits for its check. Questions without an answer don't
// count against it, so a quiz nobody has started gives true, as does one whose data can't be
// reached.
bool HXWReviewLayout::p_haveAnswersBeenCheckedForAllQuestions() {
    HXWReviewInfo* review = reviewInfo();
    HXDocumentRoot* root = documentRoot();
    if (!review || !root) return true;
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    if (!temporary) return true;
    for (const Ref<HXWReviewQuestion>& question : review->questions()) {
        Ref<RVWReviewResponse> response = responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get());
        Ref<RVWReviewAnswerState> state = response ? question->validatedAnswerStateOfResponse(response.get()) : nullptr;
        // Passes over a question with no valid answer state, with nothing selected, or with its
        // check already done.
        if (!state || !state->hasUserSelected() || response->userHasCheckedAnswer()) continue;
        // An answer that could be checked but was not: a targets question counts once every placard is placed.
        if (question->type() != HXWReviewQuestionTypeImageWithTargets) return false;
        auto* matching = dynamic_cast<RVWReviewMatchingAnswerState*>(state.get());
        // A targets question whose state is of the wrong kind is reported and counted as not
        // checked.
        if (!matching) {
            OBAssertionHandler::reportFormat("-[HXWReviewLayout p_haveAnswersBeenCheckedForAllQuestions]", kSource, 1124,
                                  "invalid nil value for '%s'", "matchingAnswerState");
            return false;
        }
        // With 3 choices, 2 placed placards are still an unfinished answer and are passed over;
        // the third makes it one that waits for its check.
        if (matching->numSelectedTargets() == question->choiceCount()) return false;
    }
    return true;
}

// Registers the selectors by which the containers, question layouts, summary and bar reach their
// delegate. They call by these strings, so a method renamed here must be renamed for them too.
void HXWReviewLayout::obRegister(OBRegistry& r) {
    using C = HXWReviewLayout;
    r.def<C, HXWContainerLayout>("HXWReviewLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWReviewLayout())); })
        .adopts("HXWWidgetLayout")
        .adopts("HXWReviewQuestionLayoutDelegate")
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .adopts("HXWControlContainerLayoutDelegate")
        .adopts("HXWReviewSummaryLayoutDelegate")
        .adopts("HXWReviewControlsLayoutDelegate")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isExpandedOnly", &C::isExpandedOnly)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("usePhoneLayout", &C::usePhoneLayout)
        .exposed("p_useCompactPadding", &C::p_useCompactPadding)
        .exposed("hasTitle", &C::hasTitle)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("invalidateSize", &C::invalidateSize)
        .exposed("invalidateQuestionLayouts", &C::invalidateQuestionLayouts)
        .exposed("numberOfStagePages", &C::numberOfStagePages)
        .exposed("questionCount", &C::questionCount)
        .exposed("questionIndex", &C::questionIndex)
        .exposed("setQuestionIndex:", &C::setQuestionIndex)
        .exposed("infosForStagePages:", &C::infosForStagePages)
        .exposed("infosForScrollablePage:", &C::infosForScrollablePage)
        .exposed("questionNumberStorageAtPageIndex:", &C::questionNumberStorageAtPageIndex)
        .exposed("summaryTitleStorage", &C::summaryTitleStorage)
        .exposed("summaryLayout", &C::summaryLayout)
        .exposed("stageFrame", &C::stageFrame)
        .exposed("stageCornerRadius", &C::stageCornerRadius)
        .exposed("stageCanvasLayout", &C::stageCanvasLayout)
        .exposed("controlsLayout", &C::controlsLayout)
        .exposed("controlsFrame", &C::controlsFrame)
        .exposed("controlsSizeWithPanelWidth:", &C::controlsSizeWithPanelWidth)
        .exposed("minimumContentSize", &C::minimumContentSize)
        .exposed("maximumContentSize", &C::maximumContentSize)
        .exposed("primaryColor", &C::primaryColor)
        .exposed("disabledPrimaryColor", &C::disabledPrimaryColor)
        .exposed("controlContainerChildInfosForLayout:", &C::controlContainerChildInfosForLayout)
        .exposed("controlContainerAdditionalChildLayouts:", &C::controlContainerAdditionalChildLayouts)
        .exposed("controlContainerChildrenForLayout:", &C::controlContainerChildrenForLayout)
        .exposed("questionLayoutMode:", &C::questionLayoutMode)
        .exposed("questionLayoutSize:", &C::questionLayoutSize)
        .exposed("questionAnswersLayoutSize:", &C::questionAnswersLayoutSize)
        .exposed("reviewSummaryShouldShowResults", &C::reviewSummaryShouldShowResults)
        .exposed("reviewSummaryQuestionCount", &C::reviewSummaryQuestionCount)
        .exposed("reviewSummaryCorrectCount", &C::reviewSummaryCorrectCount)
        .exposed("reviewSummaryContext", &C::reviewSummaryContext)
        .exposed("reviewSummaryResultsParagraphStyle", &C::reviewSummaryResultsParagraphStyle)
        .exposed("reviewSummaryCheckingParagraphStyleWithIndent:", &C::reviewSummaryCheckingParagraphStyleWithIndent)
        .exposed("reviewSummaryInstructionalParagraphStyle", &C::reviewSummaryInstructionalParagraphStyle)
        .exposed("reviewSummaryTitleParagraphStyle", &C::reviewSummaryTitleParagraphStyle)
        .exposed("p_countCorrectAnswers", &C::p_countCorrectAnswers)
        .exposed("p_haveAnswersBeenCheckedForAllQuestions", &C::p_haveAnswersBeenCheckedForAllQuestions);
}
