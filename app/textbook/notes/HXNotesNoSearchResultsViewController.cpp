/*
 * Builds and lays out two faces of one notes panel, a no-results message and a first-launch guide,
 * each centred in the same view. Positions are worked out by hand from intrinsic heights plus
 * spacings stored by identifier in _constraints. The containers ask this controller for their
 * size, so the sums in sizeForContainerView have to agree with the layout methods. The text
 * setters may run before the view loads: they store their value, and impl_viewDidLoad applies it
 * again. Neither face is hidden here.
 */
#include "HXNotesNoSearchResultsViewController.h"

#include "HXNotesNoSearchResultContainerView.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNotesNoSearchResultsViewController);

namespace {

// Both sides together: a 320 wide panel leaves a 300 wide text column, 10 from each edge.
constexpr GFFloat kSideMargins = 20;
constexpr GFSize kNoteIconSize{96, 120}, kInlineNoteIconSize{22, 18};
constexpr std::string_view kNoResultsHeaderSpaceID = "NoResultsViewHeaderVerticalSpace";
constexpr std::string_view kPercentFoundSpaceID = "NoResultsViewPercentFoundVerticalSpace";
constexpr std::string_view kFirstLaunchHeaderSpaceID = "FirstLaunchViewHeaderVerticalSpace";
constexpr std::string_view kInstructionsSpaceID = "FirstLaunchViewInstructionsViewVerticalSpace";
// In step order, since the loops below pair entry i with step i.
constexpr std::string_view kStepSpaceIDs[] = {"FirstLaunchViewStepOneVerticalSpace", "FirstLaunchViewStepTwoVerticalSpace",
                                              "FirstLaunchViewStepThreeVerticalSpace"};
constexpr const char* kMethodSet = "-[HXNotesNoSearchResultsViewController p_setConstant:forConstraintWithIdentifier:inView:]";
constexpr const char* kMethodGet = "-[HXNotesNoSearchResultsViewController p_constantForConstraintWithIdentifier:inView:]";

// Zero lines lifts the line limit, so the label wraps at whatever preferred width the layout pass
// gives it. The tag decides whether sizedSubviewsHeight counts the label.
Ref<UXLabel> makeLabel(GFFloat size, bool bold, int64_t tag) {
    Ref<UXLabel> l = UXLabel::make();
    l->setFont(bold ? UXFont::boldSystemFontOfSize(size) : UXFont::systemFontOfSize(size));
    l->setTextColor(UXColor::colorWithWhite_alpha(0.4, 1));
    l->setTextAlignment(UXTextAlignmentCenter);
    l->setNumberOfLines(0);
    l->setTag(tag);
    return l;
}

// A note sheet with a folded corner and lines, when the app has no picture of it.
Ref<UXImage> drawnNote(GFSize size) {
    UXGraphicsBeginImageContextWithOptions(size, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        // At 96 by 120 the fold is 24 and a line is 4 thick. At 22 by 18 the fold rounds to 6, and
        // the line is held at 1 because 22 / 24 would be thinner than a point.
        const GFFloat w = size.width, h = size.height, fold = std::round(w / 4), line = std::max<GFFloat>(1, w / 24);
        c->setFillColor(UXColor::colorWithRed_green_blue_alpha(1, 0.87, 0.35, 1)->gfColor());
        c->beginPath();
        c->moveToPoint(0, 0);
        c->addLineToPoint(w - fold, 0);
        c->addLineToPoint(w, fold);
        c->addLineToPoint(w, h);
        c->addLineToPoint(0, h);
        c->fillPath();
        c->setFillColor(UXColor::colorWithWhite_alpha(0, 0.25)->gfColor());
        // Starts below the fold and stops short of the bottom edge. At 96 by 120 the lines are 80
        // wide, at y 32, 44 and so on to 104: seven in all. At 22 by 18 there are three, at 8, 11
        // and 14.
        for (GFFloat y = fold + line * 2; y + line < h - line; y += line * 3) c->fillRect({{line * 2, y}, {w - line * 4, line}});
    }
    // The image has to be taken before the context ends, and the end call must match the begin
    // call even when nothing was drawn.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

// The size applies to the drawn fallback alone, so layout has to read the real size through
// imageWidth and imageHeight.
Ref<UXImage> noteImage(std::string_view name, GFSize drawnSize) {
    Ref<UXImage> image = UXImage::imageNamed(name);
    return image ? image : drawnNote(drawnSize);
}

// A missing view or image counts as 0 wide, which takes away the inset of step three instead of
// failing.
GFFloat imageWidth(UXImageView* view) { return view && view->image() ? view->image()->size().width : 0; }
GFFloat imageHeight(UXImageView* view) { return view && view->image() ? view->image()->size().height : 0; }
GFSize intrinsic(UXView* view) { return view->intrinsicContentSize(); }

}  // namespace

Ref<HXNotesNoSearchResultsViewController> HXNotesNoSearchResultsViewController::make() {
    return makeController<HXNotesNoSearchResultsViewController>();
}

HXNotesNoSearchResultsViewController::~HXNotesNoSearchResultsViewController() { releaseOutlets(); }

// --- Views ------------------------------------------------------------------------------------------------

void HXNotesNoSearchResultsViewController::impl_loadView() {
    // A starting size; the flexible mask lets the root follow its parent, and each layout pass
    // reads the bounds afresh.
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setBackgroundColor(UXColor::whiteColor());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    makeNoResultsView();
    makeFirstLaunchView();
    root->addSubview(_noResultsView.get());
    root->addSubview(_firstLaunchView.get());
    setView(root.get());
    addConstraints();
}

// The texts are left empty here because they depend on the message type, the result count and the
// footer type; impl_viewDidLoad fills them in.
void HXNotesNoSearchResultsViewController::makeNoResultsView() {
    _noResultsView = HXNotesNoSearchResultContainerView::make();
    _noResultsViewHeader = makeLabel(20, true, 3);
    _percentFoundLabel = makeLabel(15, false, 4);
    _footerLabel = makeLabel(15, false, 5);
    for (UXView* v : std::initializer_list<UXView*>{_noResultsViewHeader.get(), _percentFoundLabel.get(), _footerLabel.get()})
        _noResultsView->addSubview(v);
}

void HXNotesNoSearchResultsViewController::makeFirstLaunchView() {
    _firstLaunchView = HXNotesNoSearchResultContainerView::make();
    _noteIcon = UXImageView::make();
    _noteIcon->setImage(noteImage("notes-first-launch", kNoteIconSize));
    _noteIcon->setTag(kNoteIconTag);
    _firstLaunchViewHeader = makeLabel(20, true, 3);
    _firstLaunchViewHeader->setText(HXLocalizedString("Highlights and Notes"));
    _instructionsView = HXNotesNoSearchResultContainerView::make();
    // Tags are compared among one container's direct subviews, so the steps inside this view can
    // use 3 to 5 again without clashing with it.
    _instructionsView->setTag(4);
    for (UXView* v : std::initializer_list<UXView*>{_noteIcon.get(), _firstLaunchViewHeader.get(), _instructionsView.get()})
        _firstLaunchView->addSubview(v);
    _stepOneLabel = makeLabel(15, false, 3);
    _stepOneLabel->setText(HXLocalizedString("1. Select text in the book."));
    _stepTwoLabel = makeLabel(15, false, 4);
    _stepTwoLabel->setText(HXLocalizedString("2. Choose a highlight color."));
    _stepThreeLabel = makeLabel(15, false, 5);
    _stepThreeLabel->setText(HXLocalizedString("3. Tap to add a note."));
    _inlineNoteIcon = UXImageView::make();
    _inlineNoteIcon->setImage(noteImage("notes-inline-note", kInlineNoteIconSize));
    // makeLabel centres its text; the steps need a common left edge to read as a list.
    for (UXLabel* step : {_stepOneLabel.get(), _stepTwoLabel.get(), _stepThreeLabel.get()}) step->setTextAlignment(UXTextAlignmentLeft);
    for (UXView* v : std::initializer_list<UXView*>{_stepOneLabel.get(), _stepTwoLabel.get(), _stepThreeLabel.get(), _inlineNoteIcon.get()})
        _instructionsView->addSubview(v);
}

// The spacings each sit on the container that holds the parts they separate.
void HXNotesNoSearchResultsViewController::addConstraints() {
    // Cleared first so that loading the view again does not add to the spacings of the views it
    // replaces.
    _constraints.clear();
    // Spacings are registered on the container, while the code that reads or changes them passes
    // one of the parts inside it.
    _constraints.add(_noResultsView.get(), std::string(kNoResultsHeaderSpaceID), 12);
    _constraints.add(_noResultsView.get(), std::string(kPercentFoundSpaceID), 20);
    // Starts at 0 and is set by p_updateNoteIconVisibility in each layout pass, depending on the
    // panel's height.
    _constraints.add(_firstLaunchView.get(), std::string(kFirstLaunchHeaderSpaceID), 0);
    _constraints.add(_firstLaunchView.get(), std::string(kInstructionsSpaceID), 20);
    // The first step sits at the top of its container. With steps 18 high the rows start at 0, 28
    // and 56 and the container is 74 high.
    const GFFloat stepSpaces[] = {0, 10, 10};
    for (size_t i = 0; i < 3; ++i) _constraints.add(_instructionsView.get(), std::string(kStepSpaceIDs[i]), stepSpaces[i]);
}

// Also run by the destructor. The providers are cleared first, because answering a size question
// reads the outlets dropped below, and a container may be held elsewhere and live longer than this
// controller. The null checks let it run when the view never loaded, or a second time.
void HXNotesNoSearchResultsViewController::releaseOutlets() {
    for (HXNotesNoSearchResultContainerView* c : {_noResultsView.get(), _firstLaunchView.get(), _instructionsView.get()})
        if (c) c->setSizeProvider(nullptr);
    _constraints.clear();
    _noResultsView = nullptr;
    _noResultsViewHeader = nullptr;
    _percentFoundLabel = nullptr;
    _firstLaunchView = nullptr;
    _instructionsView = nullptr;
    _firstLaunchViewHeader = nullptr;
    _stepOneLabel = _stepTwoLabel = _stepThreeLabel = nullptr;
    _noteIcon = _inlineNoteIcon = nullptr;
    _footerLabel = nullptr;
}

void HXNotesNoSearchResultsViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    // Until this point the containers have no provider and report no intrinsic size.
    for (HXNotesNoSearchResultContainerView* c : {_noResultsView.get(), _firstLaunchView.get(), _instructionsView.get()}) c->setSizeProvider(this);
    GFRect header = _firstLaunchViewHeader->bounds();
    header.origin.x = 0;
    // A first width for the header; layOutFirstLaunchView gives it a new frame in each pass.
    header.size.width = view()->bounds().size.width;
    _firstLaunchViewHeader->setBounds(header);
    // The texts follow the values set before the view loaded.
    setChapterIndex(_chapterIndex);
    setResults(_results);
    setFooterType(_footerType);
}

// The order matters. The step labels are measured first, because the width of the instructions
// view comes from them. The layout methods then set the wrap widths, and the faces are placed
// last, since their heights depend on how the texts wrap.
void HXNotesNoSearchResultsViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    p_prepForFirstLaunchViewLayout();
    const GFSize panel = view()->bounds().size;
    // Held at 0 so that a panel narrower than the margins gives no negative widths.
    const GFFloat width = std::max<GFFloat>(0, panel.width - kSideMargins);
    layOutNoResultsView(width);
    layOutFirstLaunchView(width);
    placeFace(_noResultsView.get(), panel);
    placeFace(_firstLaunchView.get(), panel);
}

// Each part at its intrinsic height, in tag order, with the spacings between them.
void HXNotesNoSearchResultsViewController::layOutNoResultsView(GFFloat width) {
    // The wrap width has to be set before any height is read, or a long text would be measured for
    // another width.
    for (UXLabel* l : {_noResultsViewHeader.get(), _percentFoundLabel.get(), _footerLabel.get()}) l->setPreferredMaxLayoutWidth(width);
    GFFloat y = 0;
    // The space below each label; the footer has none. With heights 24, 18 and 18 and spaces 12
    // and 20, the labels start at 0, 36 and 74 and end at 92, the same height sizeForContainerView
    // reports.
    const GFFloat spaces[] = {p_constantForConstraintWithIdentifier_inView(kNoResultsHeaderSpaceID, _noResultsViewHeader.get()),
                              p_constantForConstraintWithIdentifier_inView(kPercentFoundSpaceID, _percentFoundLabel.get()), 0};
    size_t i = 0;
    for (UXLabel* l : {_noResultsViewHeader.get(), _percentFoundLabel.get(), _footerLabel.get()}) {
        const GFFloat h = intrinsic(l).height;
        l->setFrame({{0, y}, {width, h}});
        y += h + spaces[i++];
    }
}

void HXNotesNoSearchResultsViewController::layOutFirstLaunchView(GFFloat width) {
    _firstLaunchViewHeader->setPreferredMaxLayoutWidth(width);
    const GFSize icon{imageWidth(_noteIcon.get()), imageHeight(_noteIcon.get())};
    // Centred in the column: a 96 wide icon in 300 starts at x 102. It gets a frame even when
    // hidden, but then the header does not make room for it.
    _noteIcon->setFrame({{std::round((width - icon.width) / 2), 0}, icon});
    // Measured from the top of the face, not from the icon's lower edge, so the constant has to
    // include the icon's height. Without the icon the header moves up to 0.
    GFFloat y = p_shouldShowNoteIcon() ? p_constantForConstraintWithIdentifier_inView(kFirstLaunchHeaderSpaceID, _firstLaunchViewHeader.get()) : 0;
    const GFFloat headerHeight = intrinsic(_firstLaunchViewHeader.get()).height;
    _firstLaunchViewHeader->setFrame({{0, y}, {width, headerHeight}});
    y += headerHeight + p_constantForConstraintWithIdentifier_inView(kInstructionsSpaceID, _instructionsView.get());
    // Goes through the container back to sizeForContainerView, which answers with the width found
    // by p_prepForFirstLaunchViewLayout.
    const GFSize steps = intrinsic(_instructionsView.get());
    _instructionsView->setFrame({{std::round((width - steps.width) / 2), y}, steps});
    layOutInstructions();
}

// Step three is moved right by the icon's width, and the icon fills the gap at the start of the
// same row. With a 22 wide icon and a 202 wide container, the label starts at 22 and is 180 wide.
// The icon adds nothing to y, so the row is as high as the label.
void HXNotesNoSearchResultsViewController::layOutInstructions() {
    const GFFloat inset = imageWidth(_inlineNoteIcon.get());
    GFFloat y = 0;
    size_t i = 0;
    for (UXLabel* step : {_stepOneLabel.get(), _stepTwoLabel.get(), _stepThreeLabel.get()}) {
        y += p_constantForConstraintWithIdentifier_inView(kStepSpaceIDs[i++], step);
        const GFFloat x = step == _stepThreeLabel.get() ? inset : 0;
        const GFFloat h = intrinsic(step).height;
        step->setFrame({{x, y}, {std::max<GFFloat>(0, _instructionsViewWidth - x), h}});
        if (step == _stepThreeLabel.get()) _inlineNoteIcon->setFrame({{0, y}, {inset, imageHeight(_inlineNoteIcon.get())}});
        y += h;
    }
}

// Centred in the panel, as wide as the text column unless the face has a width of its own.
void HXNotesNoSearchResultsViewController::placeFace(UXView* face, GFSize panel) {
    const GFSize size = intrinsic(face);
    // A negative width means the face has none of its own. In a 320 by 480 panel such a face 100
    // high is 300 wide and starts at (10, 190).
    const GFFloat width = size.width >= 0 ? size.width : std::max<GFFloat>(0, panel.width - kSideMargins);
    const GFFloat height = std::max<GFFloat>(0, size.height);
    face->setFrame({{std::round((panel.width - width) / 2), std::round((panel.height - height) / 2)}, {width, height}});
}

// Loads the view first, because the outlet is null until impl_loadView has run.
HXNotesNoSearchResultContainerView* HXNotesNoSearchResultsViewController::noResultsView() {
    loadViewIfNeeded();
    return _noResultsView.get();
}

HXNotesNoSearchResultContainerView* HXNotesNoSearchResultsViewController::firstLaunchView() {
    loadViewIfNeeded();
    return _firstLaunchView.get();
}

// --- First-launch layout -------------------------------------------------------------------------------------

bool HXNotesNoSearchResultsViewController::p_shouldShowNoteIcon() {
    return view()->bounds().size.height > kNoteIconMinimumPanelHeight;
}

// Hiding the icon and changing the spacing belong together: a hidden icon with its space kept
// would leave a gap above the header. It uses the outlets unchecked, so the view must be loaded.
void HXNotesNoSearchResultsViewController::p_updateNoteIconVisibility() {
    const bool show = p_shouldShowNoteIcon();
    _noteIcon->setHidden(!show);
    p_setConstant_forConstraintWithIdentifier_inView(show ? kHeaderSpaceBelowNoteIcon : 0, kFirstLaunchHeaderSpaceID, _firstLaunchViewHeader.get());
}

// Finds the narrowest width that holds all three steps, in two rounds. The labels are first
// measured against the full column, then told to wrap at the widest result, so that the block can
// be centred as a whole.
void HXNotesNoSearchResultsViewController::p_prepForFirstLaunchViewLayout() {
    const GFFloat available = view()->bounds().size.width - kSideMargins;
    const GFFloat inset = imageWidth(_inlineNoteIcon.get());
    _stepOneLabel->setPreferredMaxLayoutWidth(available);
    _stepTwoLabel->setPreferredMaxLayoutWidth(available);
    _stepThreeLabel->setPreferredMaxLayoutWidth(available - inset);
    GFFloat width = intrinsic(_stepOneLabel.get()).width;
    width = std::max(width, intrinsic(_stepTwoLabel.get()).width);
    // Step three counts with its icon. With an inset of 22 and labels 170, 190 and 180 wide, the
    // result is 202, and step three then wraps at 180.
    width = std::max(width, inset + intrinsic(_stepThreeLabel.get()).width);
    // Kept for sizeForContainerView, which reports it as the width of the instructions view; it
    // must be set before that view is measured.
    _instructionsViewWidth = width;
    _stepOneLabel->setPreferredMaxLayoutWidth(width);
    _stepTwoLabel->setPreferredMaxLayoutWidth(width);
    _stepThreeLabel->setPreferredMaxLayoutWidth(width - inset);
    _instructionsView->setNeedsLayout();
    _firstLaunchView->setNeedsLayout();
    p_updateNoteIconVisibility();
}

// The view and the identifier together name the spacing; the last argument tells _constraints
// which method is asking.
void HXNotesNoSearchResultsViewController::p_setConstant_forConstraintWithIdentifier_inView(GFFloat constant, std::string_view identifier,
                                                                                            UXView* view) {
    _constraints.setConstant(view, identifier, constant, kMethodSet);
}

GFFloat HXNotesNoSearchResultsViewController::p_constantForConstraintWithIdentifier_inView(std::string_view identifier, UXView* view) {
    return _constraints.constant(view, identifier, kMethodGet);
}

// --- Container sizes -------------------------------------------------------------------------------------------

GFFloat HXNotesNoSearchResultsViewController::sizedSubviewsHeight(UXView* container) {
    const bool icon = p_shouldShowNoteIcon();
    GFFloat height = 0;
    for (const Ref<UXView>& v : container->subviews()) {
        const int64_t tag = v->tag();
        if ((tag >= kFirstSizedTag && tag <= kLastSizedTag) || (tag == kNoteIconTag && icon)) height += std::max<GFFloat>(0, intrinsic(v.get()).height);
    }
    return height;
}

// Each branch adds the spacings its layout method uses, so a spacing added in one place must be
// added in the other. A width of -1 lets placeFace use the text column.
GFSize HXNotesNoSearchResultsViewController::sizeForContainerView(HXNotesNoSearchResultContainerView* container) {
    if (!container) return {-1, -1};
    const GFFloat height = sizedSubviewsHeight(container);
    if (container == _noResultsView.get())
        return {-1, height + p_constantForConstraintWithIdentifier_inView(kNoResultsHeaderSpaceID, _noResultsViewHeader.get()) +
                        p_constantForConstraintWithIdentifier_inView(kPercentFoundSpaceID, _percentFoundLabel.get())};
    if (container == _firstLaunchView.get()) {
        // The header's space is measured from the face's top and already covers the icon, so the
        // icon's height, included in the sum, is taken off again. With a 120 high icon, 120 +
        // header + steps + 20 + space - 120 ends where the laid-out steps end.
        GFFloat extra = p_constantForConstraintWithIdentifier_inView(kInstructionsSpaceID, _instructionsView.get());
        if (p_shouldShowNoteIcon())
            extra += p_constantForConstraintWithIdentifier_inView(kFirstLaunchHeaderSpaceID, _firstLaunchViewHeader.get()) - imageHeight(_noteIcon.get());
        return {-1, height + extra};
    }
    if (container == _instructionsView.get()) {
        GFFloat extra = 0;
        const UXLabel* steps[] = {_stepOneLabel.get(), _stepTwoLabel.get(), _stepThreeLabel.get()};
        for (size_t i = 0; i < 3; ++i) extra += p_constantForConstraintWithIdentifier_inView(kStepSpaceIDs[i], const_cast<UXLabel*>(steps[i]));
        return {_instructionsViewWidth, height + extra};
    }
    // Any other container gets the height of its tagged parts, without spacings.
    return {-1, height};
}

// --- Texts -------------------------------------------------------------------------------------------------------

void HXNotesNoSearchResultsViewController::setChapterIndex(uint64_t index) {
    _chapterIndex = index;
    if (!_noResultsViewHeader) return;
    _noResultsViewHeader->setText(HXLocalizedString(_messageType == ChapterHasNoNotes ? "No Highlights or Notes in this Chapter" : "No Results"));
}

void HXNotesNoSearchResultsViewController::setResults(uint64_t results) {
    _results = results;
    if (!_percentFoundLabel) return;
    // A chapter without notes has no count to show, so the label is hidden and keeps its old text.
    // The message type is read at this moment, so it has to be set first here too.
    _percentFoundLabel->setHidden(_messageType == ChapterHasNoNotes);
    if (_messageType == ChapterHasNoNotes) return;
    // Zero and one have sentences of their own; from 2 on the number goes into the plural format.
    if (results == 0) _percentFoundLabel->setText(HXLocalizedString("No results found total"));
    else if (results == 1) _percentFoundLabel->setText(HXLocalizedString("1 result found total"));
    else _percentFoundLabel->setText(obStringWithFormat(HXLocalizedString("%lu results found total"), results));
}

void HXNotesNoSearchResultsViewController::setFooterType(int32_t type) {
    _footerType = type;
    // An unknown type is stored and reported, and the label stays as it was.
    if (type != GlossaryHint && type != NoFooter) {
        OB_REPORT("-[HXNotesNoSearchResultsViewController setFooterType:]", "Unknown No Results footer type: %d", type);
        return;
    }
    if (!_footerLabel) return;
    // With NoFooter the label is hidden and its text left alone.
    _footerLabel->setHidden(type == NoFooter);
    if (type == GlossaryHint) _footerLabel->setText(HXLocalizedString("Tap the Study Cards button to view this chapter’s glossary terms."));
}

// Changes no text by itself: setChapterIndex and setResults read the type when they run. An
// unknown type is reported but kept, and those two then treat it like SearchFoundNothing, since
// they test for ChapterHasNoNotes alone.
void HXNotesNoSearchResultsViewController::setMessageType(int32_t type) {
    _messageType = type;
    if (type != SearchFoundNothing && type != ChapterHasNoNotes)
        OB_REPORT("-[HXNotesNoSearchResultsViewController setMessageType:]", "Unknown No Results message type: %d", type);
}

// Names here are plain strings that callers look up at run time, so a misspelt or changed one
// still compiles. The adopted protocol's name has to match the one
// HXNotesNoSearchResultContainerView registers.
void HXNotesNoSearchResultsViewController::obRegister(OBRegistry& r) {
    using C = HXNotesNoSearchResultsViewController;
    r.def<C, UXViewController>("HXNotesNoSearchResultsViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("HXNotesNoSearchResultsContainerSizeProvider")
        .ivar("noResultsView", &C::_noResultsView)
        .ivar("noResultsViewHeader", &C::_noResultsViewHeader)
        .ivar("percentFoundLabel", &C::_percentFoundLabel)
        .ivar("firstLaunchView", &C::_firstLaunchView)
        .ivar("instructionsView", &C::_instructionsView)
        .ivar("firstLaunchViewHeader", &C::_firstLaunchViewHeader)
        .ivar("stepOneLabel", &C::_stepOneLabel)
        .ivar("stepTwoLabel", &C::_stepTwoLabel)
        .ivar("stepThreeLabel", &C::_stepThreeLabel)
        .ivar("noteIcon", &C::_noteIcon)
        .ivar("inlineNoteIcon", &C::_inlineNoteIcon)
        .ivar("footerLabel", &C::_footerLabel)
        .ivar("chapterIndex", &C::_chapterIndex)
        .ivar("results", &C::_results)
        .ivar("footerType", &C::_footerType)
        .ivar("messageType", &C::_messageType)
        .ivar("instructionsViewWidth", &C::_instructionsViewWidth)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .exposed("noResultsView", &C::noResultsView)
        .exposed("firstLaunchView", &C::firstLaunchView)
        .exposed("chapterIndex", &C::chapterIndex)
        .exposed("results", &C::results)
        .exposed("footerType", &C::footerType)
        .exposed("messageType", &C::messageType)
        .exposed("setChapterIndex:", &C::setChapterIndex)
        .exposed("setResults:", &C::setResults)
        .exposed("setFooterType:", &C::setFooterType)
        .exposed("setMessageType:", &C::setMessageType)
        .exposed("sizeForContainerView:", &C::sizeForContainerView)
        .exposed("p_shouldShowNoteIcon", &C::p_shouldShowNoteIcon)
        .exposed("p_updateNoteIconVisibility", &C::p_updateNoteIconVisibility)
        .exposed("p_prepForFirstLaunchViewLayout", &C::p_prepForFirstLaunchViewLayout);
}
