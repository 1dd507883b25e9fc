/*
 * Builds the row's view tree in code, registers that builder under the interface name, and fills
 * the views for one annotation. Loading the interface with a controller as owner supplies its
 * outlets; a later populate call is sent by selector and lands in impl_populate. That method
 * stacks the row from the top down: the passage gives a bottom edge, the note goes below it, and
 * the lower of the two sets the row's height. The layout helpers share mAnnotation and the sizing
 * delegate, so impl_populate checks the delegate and stores the annotation before calling them.
 */
#include "HXNotesDetailTableViewCellController.h"

#include "HXNotesDetailTableViewCellHighlightView.h"

#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScreen.h"

#include <utility>
#include <algorithm>

OB_REGISTERS(HXNotesDetailTableViewCellController);

namespace {

// The row interface file's frames (a row of 320 points; widths follow the row).
constexpr GFFloat kRowWidth = 320, kHighlightX = 61, kHighlightY = 22, kBarY = 22, kBarWidth = 4;
constexpr GFFloat kDateY = 2, kButtonWidth = 24, kButtonHeight = 20, kDividerHeight = 1;
constexpr int64_t kColorBarPageTheme = 4;
// Tall enough that the note's measured height is bounded by the label's line limit and not by this
// number.
constexpr GFFloat kNoteLabelHeightLimit = 100000;
// layoutPageButton widens the button's hit region up to this side, in points, without changing its
// frame.
constexpr GFFloat kMinimumTouchSide = 32;

// The passage, the bar and the note start with no height, since impl_populate gives them theirs
// from the content. Apart from "view", the keys of the returned outlets are the property names
// whose setters obRegister exposes, so a key and its property have to be renamed together.
UXNibContents buildRow(OBObject*, const OBDictionary&) {
    Ref<UXView> row = UXView::make({{0, 0}, {kRowWidth, 80}});
    row->setBackgroundColor(UXColor::whiteColor());
    // The width leaves 61 points on the left and 58 on the right: 320 - 61 - 58 = 201.
    Ref<HXNotesDetailTableViewCellHighlightView> highlight =
        HXNotesDetailTableViewCellHighlightView::make({{kHighlightX, kHighlightY}, {kRowWidth - kHighlightX - 58, 0}});
    Ref<UXView> bar = UXView::make({{47, kBarY}, {kBarWidth, 0}});
    Ref<UXLabel> note = UXLabel::make({{61, 0}, {kRowWidth - 61 - 58, 0}});
    note->setFont(UXFont::systemFontOfSize(15));
    note->setTextColor(UXColor::colorWithWhite_alpha(0.2, 1));
    Ref<UXLabel> date = UXLabel::make({{34, kDateY}, {100, 16}});
    date->setFont(UXFont::systemFontOfSize(12));
    date->setTextColor(UXColor::colorWithWhite_alpha(0.5, 1));
    // Starts at 320 - 44 = 276 and is 24 wide, so 20 points stay free to its right.
    Ref<RVWButton> button = RVWButton::make({{kRowWidth - 44, kHighlightY}, {kButtonWidth, kButtonHeight}});
    Ref<UXImageView> divider = UXImageView::make({{0, 79}, {kRowWidth, kDividerHeight}});
    for (UXView* v : std::initializer_list<UXView*>{highlight.get(), bar.get(), note.get(), date.get(), button.get(), divider.get()})
        row->addSubview(v);
    return {{row},
            {{"view", row},
             {"highlightView", highlight},
             {"highlightColorBar", bar},
             {"noteLabel", note},
             {"dateLabel", date},
             {"returnToBook", button},
             {"divider", divider}}};
}

}  // namespace

// The result has no outlets yet. The interface must be instantiated with it as owner before it is
// populated, or impl_populate returns without laying anything out.
Ref<HXNotesDetailTableViewCellController> HXNotesDetailTableViewCellController::makeWithSizingDelegate(OBObject* sizingDelegate) {
    Ref<HXNotesDetailTableViewCellController> c = makeController<HXNotesDetailTableViewCellController>();
    // The owner of an instance of the row interface file (the table hands it over), not the loader of one.
    c->mSizingDelegate = Weak<OBObject>(sizingDelegate);
    return c;
}

// Null both when the delegate has gone and when it does not implement the metrics interface. The
// strong reference ends with this call, so the pointer is borrowed from whoever owns the delegate
// and should not be stored.
HXNotesDetailSizingDelegate* HXNotesDetailTableViewCellController::sizing() const {
    Ref<OBObject> d = mSizingDelegate.lock();
    return dynamic_cast<HXNotesDetailSizingDelegate*>(d.get());
}

// The outlet setters keep a strong reference and lay nothing out; a new view gets its content and
// frame at the next populate.
void HXNotesDetailTableViewCellController::setNoteLabel(UXLabel* label) { mNoteLabel = Ref<UXLabel>(label); }
void HXNotesDetailTableViewCellController::setDateLabel(UXLabel* label) { mDateLabel = Ref<UXLabel>(label); }
void HXNotesDetailTableViewCellController::setDivider(UXImageView* divider) { mDivider = Ref<UXImageView>(divider); }
void HXNotesDetailTableViewCellController::setReturnToBook(RVWButton* button) { mReturnToBook = Ref<RVWButton>(button); }
void HXNotesDetailTableViewCellController::setHighlightColorBar(UXView* bar) { _highlightColorBar = Ref<UXView>(bar); }
void HXNotesDetailTableViewCellController::setHighlightView(HXNotesDetailTableViewCellHighlightView* view) {
    _highlightView = Ref<HXNotesDetailTableViewCellHighlightView>(view);
}

// The formatter is built on the first call and then shared by the rows, which spares each row the
// cost of making one. Relative formatting lets a recent day be worded, as in "Today", instead of
// written as a date.
std::string HXNotesDetailTableViewCellController::dateString(OBDate date) {
    static Ref<OBDateFormatter> formatter = [] {
        Ref<OBDateFormatter> f = OBDateFormatter::make();
        f->setDateStyle(OBDateFormatterMediumStyle);
        f->setTimeStyle(OBDateFormatterShortStyle);
        f->setDoesRelativeDateFormatting(true);
        return f;
    }();
    return formatter->stringFromDate(date);
}

void HXNotesDetailTableViewCellController::
    populateWithAnnotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight, GFRect highlightTextFrame, UXLayer* editingHighlight,
        std::optional<std::string> pageNumber, GFFloat topAdjustment, bool showDivider) {
    // Sent by selector so that the implementation is found at run time. This string has to match
    // the one registered in obRegister letter for letter.
    static const OBSel sel = obSel("populateWithAnnotation:cellWidth:highlightLayer:highlightTextFrame:editingHighlightLayer:pageNumberString:topAdjustment:showDivider:");
    obSend<void>(this, sel, annotation, cellWidth, highlight, highlightTextFrame, editingHighlight, std::move(pageNumber), topAdjustment,
                 showDivider);
}

// Order matters here: the passage's height must be known before the note and the bar can be
// placed, and the note's bottom before the row's height and the divider's position. For a passage
// 40 high at y 22 the passage ends at 62; without a note the row is then 62 plus the separator
// margin high.
void HXNotesDetailTableViewCellController::impl_populate(HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight,
                                                         GFRect highlightTextFrame, UXLayer* editingHighlight,
                                                         std::optional<std::string> pageNumber, GFFloat, bool showDivider) {
    UXView* row = view();
    HXNotesDetailSizingDelegate* metrics = sizing();
    // The helpers use the metrics without a null check of their own and rely on this one. On
    // return the row keeps whatever it showed before.
    if (!row || !metrics || !_highlightView) return;
    // Stored before the helpers run, because the note, the bar and the page button read it from
    // here.
    mAnnotation = Ref<HXCachedAnnotation>(annotation);
    // Just the width is settled now; the old height stands until the note has been measured.
    row->setFrame({row->frame().origin, {cellWidth, row->frame().size.height}});

    _highlightView->populateWithHighlgihtLayer_editingHighlightLayer(highlight, editingHighlight);
    _highlightView->setTag(HighlightViewTag);
    GFRect hf = _highlightView->frame();
    // Read after the drawings are handed over, since the intrinsic height is the taller of the
    // two. The row therefore need not be laid out again when editing starts.
    hf.size.height = std::max<GFFloat>(0, _highlightView->intrinsicContentSize().height);
    _highlightView->setFrame(hf);
    const GFFloat highlightBottom = hf.origin.y + hf.size.height;
    mHighlightTextFrame = highlightTextFrame;

    GFFloat bottom = layoutNoteLabel(cellWidth, highlightBottom);
    // Given the passage's bottom and not the note's, so the bar runs beside the passage alone.
    layoutColorBar(highlightBottom);
    if (mDateLabel) {
        mDateLabel->setText(annotation ? dateString(annotation->annotationCreationDate()) : std::string());
        mDateLabel->sizeToFit();
        mDateLabel->setTag(DateLabelTag);
        // Fetched after sizeToFit so that the fitted size survives and just the x position is
        // replaced.
        GFRect df = mDateLabel->frame();
        df.origin.x = metrics->dateLabelHorizontalInset();
        mDateLabel->setFrame(df);
    }
    layoutPageButton(pageNumber);
    layoutDivider(showDivider);
    GFRect rf = row->frame();
    rf.size.height = bottom + metrics->marginAboveSeparator();
    row->setFrame(rf);
    row->setTag(RowViewTag);
    if (mDivider) {
        GFRect f = mDivider->frame();
        const GFFloat scale = std::max<GFFloat>(1, UXScreen::mainScreen()->scale());
        // Puts the hairline on the row's last device pixel: a row 100 high at scale 2 has it at
        // 99.5, with the height of 0.5 that layoutDivider gave it. It has to wait for the row's
        // final height.
        f.origin.y = rf.size.height - 1 / scale;
        mDivider->setFrame(f);
    }
}

// Answers the bottom the row ends at, before its separator margin.
GFFloat HXNotesDetailTableViewCellController::layoutNoteLabel(GFFloat width, GFFloat below) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    if (!mNoteLabel) return below;
    mNoteLabel->setTag(NoteLabelTag);
    // The empty optional in the other branch makes the whole conditional a temporary, and binding
    // it to this reference keeps it alive until the method returns.
    const std::optional<std::string>& note = mAnnotation ? mAnnotation->annotationNote() : std::optional<std::string>{};
    GFRect f = mNoteLabel->frame();
    // An empty note counts as none. The label collapses, and the margin above the note is left out
    // too, so the row ends right after the passage.
    if (!note || note->empty()) {
        f.size.height = 0;
        mNoteLabel->setFrame(f);
        return below;
    }
    mNoteLabel->setText(*note);
    // Must come before the measuring below, which depends on the line limit.
    mNoteLabel->setNumberOfLines(metrics->maxNoteLabelLines());
    f.origin.x = metrics->noteLabelHorizontalInset();
    f.origin.y = below + metrics->marginAboveNote();
    // What remains between the inset and the right margin: a row of 700 with an inset of 60 and a
    // margin of 40 gives 600. The floor of 0 covers a row narrower than both together.
    f.size.width = std::max<GFFloat>(0, width - metrics->noteLabelHorizontalInset() - metrics->rightMargin());
    f.size.height = mNoteLabel->sizeThatFits({f.size.width, kNoteLabelHeightLimit}).height;
    mNoteLabel->setFrame(f);
    return f.origin.y + f.size.height;
}

void HXNotesDetailTableViewCellController::layoutColorBar(GFFloat highlightBottom) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    if (!_highlightColorBar || !mAnnotation) return;
    Ref<DXAnnotationTheme> theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
        mAnnotation->annotationStyle(), kColorBarPageTheme, mAnnotation->annotationIsUnderline());
    // Without a theme for this style the bar loses its colour instead of keeping an earlier one.
    _highlightColorBar->setBackgroundColor(theme ? theme->notesSidebarBarColor() : nullptr);
    GFRect f = _highlightColorBar->frame();
    f.origin.x = metrics->colorBarHorizontalInset();
    // The top stays where the interface put it, and the bottom lands at the passage's bottom plus
    // the descent. With a top of 22 and a passage ending at 62, the height is 40 plus the descent.
    f.size.height = std::max<GFFloat>(0, highlightBottom + metrics->highlightColorBarDescent() - f.origin.y);
    _highlightColorBar->setFrame(f);
}

void HXNotesDetailTableViewCellController::layoutPageButton(const std::optional<std::string>& pageNumber) {
    if (!mReturnToBook) return;
    mReturnToBook->setTitle_forState(pageNumber.value_or(std::string()), UXControlStateNormal);
    // A missing annotation is treated like an orphan. Returning here also skips the tag, so
    // looking up PageNumberTag does not find a button that leads nowhere.
    if (!mAnnotation || mAnnotation->annotationIsOrphan()) {
        // An orphan has no place in the book to go back to.
        mReturnToBook->setEnabled(false);
        mReturnToBook->setAlpha(0);
        return;
    }
    mReturnToBook->setTag(PageNumberTag);
    const GFSize s = mReturnToBook->frame().size;
    // Negative insets grow the hit region. For a button of 24 by 20, the vertical inset is (20 -
    // 32) / 2 = -6 at top and bottom, and the left one is 24 - 32 = -8, which makes 32 by 32. The
    // width grows to the left alone; the right edge stays put.
    const GFFloat vertical = s.height < kMinimumTouchSide ? (s.height - kMinimumTouchSide) / 2 : 0;
    const GFFloat left = s.width < kMinimumTouchSide ? s.width - kMinimumTouchSide : 0;
    mReturnToBook->setHitRegionEdgeInsets({vertical, left, vertical, 0});
}

void HXNotesDetailTableViewCellController::layoutDivider(bool shown) {
    if (!mDivider) return;
    mDivider->setTag(DividerTag);
    mDivider->setHidden(!shown);
    // A hidden divider keeps its old height and colour, as neither can be seen.
    if (!shown) return;
    const GFFloat scale = std::max<GFFloat>(1, UXScreen::mainScreen()->scale());
    mDivider->setBackgroundColor(UXColor::colorWithWhite_alpha(201.0 / 255.0, 1));
    GFRect f = mDivider->frame();
    // One device pixel: 0.5 points at scale 2. The scale is floored at 1 above, so this cannot
    // divide by zero. The y position is left to impl_populate, which knows the row's height.
    f.size.height = 1 / scale;
    mDivider->setFrame(f);
}

void HXNotesDetailTableViewCellController::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewCellController;
    // Ties the interface name to buildRow, so this registration has to run before a row's
    // interface is instantiated by that name.
    UXNib::registerBuilder_forNibName(std::string(HXNotesDetailTableViewCellControllerInterface), buildRow);
    r.def<C, UXViewController>("HXNotesDetailTableViewCellController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXGestureRecognizerDelegate")
        .ivar("mNoteLabel", &C::mNoteLabel)
        .ivar("mDateLabel", &C::mDateLabel)
        .ivar("mDivider", &C::mDivider)
        .ivar("mReturnToBook", &C::mReturnToBook)
        .ivar("mAnnotation", &C::mAnnotation)
        .ivar("_highlightColorBar", &C::_highlightColorBar)
        .ivar("_highlightView", &C::_highlightView)
        .exposed("annotation", &C::annotation)
        .exposed("noteLabel", &C::noteLabel)
        .exposed("setNoteLabel:", &C::setNoteLabel)
        .exposed("dateLabel", &C::dateLabel)
        .exposed("setDateLabel:", &C::setDateLabel)
        .exposed("divider", &C::divider)
        .exposed("setDivider:", &C::setDivider)
        .exposed("returnToBook", &C::returnToBook)
        .exposed("setReturnToBook:", &C::setReturnToBook)
        .exposed("highlightColorBar", &C::highlightColorBar)
        .exposed("setHighlightColorBar:", &C::setHighlightColorBar)
        .exposed("highlightView", &C::highlightView)
        .exposed("setHighlightView:", &C::setHighlightView)
        .exposed("highlightTextFrame", &C::highlightTextFrame)
        .dispatched("populateWithAnnotation:cellWidth:highlightLayer:highlightTextFrame:editingHighlightLayer:pageNumberString:topAdjustment:showDivider:", &C::impl_populate);
}
