/*
 * Hosts one note's row in a table cell and turns presses on it into actions. The row's views
 * belong to a cell controller handed over at each populate; the cell sizes itself to that row, and
 * reads the note through the controller. A press first records which text it hit, the passage or
 * the reader's note, then shows a menu whose copy and search act on that record. Navigation and
 * search go out through the table controller's delegate. The overrides of the table's states keep
 * the selection look hidden and the row's colours unchanged.
 */
#include "HXNotesDetailTableViewCell.h"

#include "HXNotesDetailTableViewCellController.h"
#include "HXNotesDetailTableViewCellHighlightView.h"
#include "HXNotesDetailTableViewCellLayoutManager.h"
#include "HXNotesDetailTableViewController.h"
#include "HXNotesMessaging.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXNotesDetailTableViewCell);

namespace {

constexpr int64_t kGrowsWithSuperview = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;

// A side under the finger's width grows to it, half on each end; a side that reaches it keeps its own length.
GFFloat insetForSide(GFFloat side) {
    const GFFloat minimum = HXNotesDetailTableViewCell::kMinimumButtonSide;
    return side < minimum ? side / 2 - minimum : 0;
}

}  // namespace

// Builds an empty cell: a tagged host view inside the content view, into which populating later
// puts the controller's row. The masks are set before the table's width is applied, so that the
// content and host views follow the cell when its frame changes.
Ref<HXNotesDetailTableViewCell> HXNotesDetailTableViewCell::makeWithStyle_reuseIdentifier_tableView_sizingDelegate(
    UXTableViewCellStyle style, std::string reuseIdentifier, UXTableView* tableView, OBObject* sizingDelegate) {
    Ref<HXNotesDetailTableViewCell> cell = adopt(new HXNotesDetailTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    cell->mSizingDelegate = Weak<OBObject>(sizingDelegate);
    for (UXView* v : {static_cast<UXView*>(cell.get()), cell->contentView()}) {
        v->setAutoresizesSubviews(true);
        v->setAutoresizingMask(kGrowsWithSuperview);
    }
    cell->mMyView = UXView::make(cell->bounds());
    cell->mMyView->setTag(kContentSubviewTag);
    cell->mMyView->setAutoresizingMask(kGrowsWithSuperview);
    cell->contentView()->addSubview(cell->mMyView.get());
    // Without a table the cell keeps the width it was initialised with until it is populated.
    if (tableView) {
        GFRect f = cell->frame();
        f.size.width = tableView->frame().size.width;
        cell->setFrame(f);
    }
    Ref<HXNotesDetailTableViewCellLayoutManager> manager = HXNotesDetailTableViewCellLayoutManager::make();
    manager->setDelegate(cell.get());
    cell->setLayoutManager(std::move(manager));
    return cell;
}

HXNotesDetailTableViewController* HXNotesDetailTableViewCell::myTableViewController() const {
    return mMyTableViewController.lock().get();
}

// Held weakly, so a cell does not keep its table controller alive. The actions lock it first and
// do nothing once it is gone.
void HXNotesDetailTableViewCell::setMyTableViewController(HXNotesDetailTableViewController* controller) {
    mMyTableViewController = Weak<HXNotesDetailTableViewController>(controller);
}

// Builds a path of just row and section from the one given, so the cell does not hold the caller's
// object; null clears it.
void HXNotesDetailTableViewCell::setIndexPath(OBIndexPath* indexPath) {
    mIndexPath = indexPath ? OBIndexPath::indexPathForRow_inSection(indexPath->row(), indexPath->section()) : nullptr;
}

// The note is not stored in the cell. It is null until a controller has been set, and the actions
// that need it check for that.
HXCachedAnnotation* HXNotesDetailTableViewCell::annotation() const {
    return mTableViewCellController ? mTableViewCellController->annotation() : nullptr;
}

// Negative insets widen the region. Rounding one end down and the other up keeps the edges on
// whole points without changing an even split's total: -10.5 on both ends becomes -11 and -10,
// still -21.
GFEdgeInsets HXNotesDetailTableViewCell::returnButtonHitRegionInsetsForSize(GFSize size) {
    const GFFloat vertical = insetForSide(size.height), horizontal = insetForSide(size.width);
    return {std::floor(vertical), std::floor(horizontal), std::ceil(vertical), std::ceil(horizontal)};
}

void HXNotesDetailTableViewCell::
    populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        HXNotesDetailTableViewCellController* controller, HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight,
        GFRect highlightTextFrame, UXLayer* editingHighlight, std::optional<std::string> pageNumber, GFFloat topAdjustment,
        bool showDivider) {
    // Stored before the null check, so populating with a null controller also drops the previous
    // one, and the cell then has no note to act on.
    mTableViewCellController = Ref<HXNotesDetailTableViewCellController>(controller);
    if (!controller) return;
    UXView* row = controller->view();
    if (!row) return;
    // The width goes in first, since the row's height depends on it: host and row are set to the
    // cell's width before the controller fills the row in.
    GFRect host = mMyView->frame();
    host.size.width = cellWidth;
    mMyView->setFrame(host);
    row->setFrame(mMyView->bounds());
    mMyView->addSubview(row);
    controller
        ->populateWithAnnotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
            annotation, cellWidth, highlight, highlightTextFrame, editingHighlight, std::move(pageNumber), topAdjustment, showDivider);
    // The row's height is read only after this layout pass. It is then given to the host and to
    // the cell, so all three agree; reading it earlier could return the height from before the
    // content was laid out.
    contentView()->layoutIfNeeded();
    const GFFloat height = row->frame().size.height;
    host.size.height = height;
    mMyView->setFrame(host);
    GFRect f = frame();
    f.size = {cellWidth, height};
    setFrame(f);
    // Done after layout because the hit region is worked out from the button's size at this
    // moment.
    if (RVWButton* button = controller->returnToBook()) {
        button->setHitRegionEdgeInsets(returnButtonHitRegionInsetsForSize(button->frame().size));
        button->addTarget_action_forControlEvents(this, OB_SEL("returnToBook:"), UXControlEventTouchUpInside);
    }
    // The row may arrive while the cell is already being edited, so the highlight view takes on
    // that state at once, without animation.
    if (HXNotesDetailTableViewCellHighlightView* h = controller->highlightView()) h->setEditing_animated(isEditing(), false);
    installRecognizers();
}

void HXNotesDetailTableViewCell::installRecognizers() {
    // Populating can happen many times for one cell, but the recognizers stay on it. Without this
    // check each pass would add another pair, and one press would be handled more than once.
    if (mSingleTapGR) return;
    mLongPressGR = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, OB_SEL("p_handlePress:"));
    mSingleTapGR = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("p_handlePress:"));
    for (UXGestureRecognizer* g : {static_cast<UXGestureRecognizer*>(mLongPressGR.get()), static_cast<UXGestureRecognizer*>(mSingleTapGR.get())}) {
        g->setDelegate(this);
        addGestureRecognizer(g);
    }
    // The long press waits until the tap has failed, so one touch never counts as both.
    mLongPressGR->requireGestureRecognizerToFail(mSingleTapGR.get());
}

// --- Actions ------------------------------------------------------------------------------------------------

void HXNotesDetailTableViewCell::returnToBook(OBObject*) {
    HXCachedAnnotation* note = annotation();
    // The strong reference keeps the table controller alive while its delegate is called, even if
    // navigating away releases it elsewhere.
    Ref<HXNotesDetailTableViewController> table = mMyTableViewController.lock();
    // An orphan note has no place in the book to go to, so the press does nothing.
    if (!note || note->annotationIsOrphan() || !table) return;
    if (HXNotesDetailTableViewControllerDelegate* d = table->delegate()) d->tableViewController_navigateToNote(table.get(), note);
}

void HXNotesDetailTableViewCell::searchText(OBObject*) {
    // At most one of the two is set: a press clears both and then records the one it landed on.
    // With neither set there is nothing to search for.
    const std::optional<std::string>& text = mHighlightedText ? mHighlightedText : mNoteText;
    Ref<HXNotesDetailTableViewController> table = mMyTableViewController.lock();
    if (!text || !table) return;
    if (HXNotesDetailTableViewControllerDelegate* d = table->delegate()) d->tableViewController_searchBookForText(table.get(), *text);
}

void HXNotesDetailTableViewCell::copy(OBObject*) {
    if (mHighlightedText) {
        // The passage as the book view shares it (with its source), reached by name.
        Ref<HXNotesDetailTableViewController> table = mMyTableViewController.lock();
        HXCachedAnnotation* note = annotation();
        if (!table || !note) return;
        // The book view controller is asked by selector name, so nothing here checks at compile
        // time that it answers.
        Ref<OBObject> provider =
            hxNotesAsk(table->bookViewController(), "activityItemProviderWithCachedAnnotation:", {OBValue(Ref<OBObject>(note))});
        // Anything but a non-empty string leaves the pasteboard as it was, so a failed request
        // does not wipe what the user copied before.
        const OBValue text = hxNotesSend(provider.get(), "pasteboardString");
        if (text.isString() && !text.string().empty()) UXPasteboard::generalPasteboard()->setString(text.string());
    } else if (mNoteText) {
        // The reader's own words are copied as they stand, with no source added.
        UXPasteboard::generalPasteboard()->setString(*mNoteText);
    }
}

// Refusing the rest keeps the platform's other editing commands out of the menu, leaving copy and
// the search item that a press adds.
bool HXNotesDetailTableViewCell::impl_canPerformAction(OBSel action, OBObject*) {
    return action == OB_SEL("copy:") || action == OB_SEL("searchText:");
}

// --- Presses ------------------------------------------------------------------------------------------------

bool HXNotesDetailTableViewCell::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    RVWButton* button = mTableViewCellController ? mTableViewCellController->returnToBook() : nullptr;
    // Touches on the return button are left to the button; otherwise the same touch could also
    // open the menu.
    if (button && touch && GFRectContainsPoint(button->bounds(), touch->locationInView(button))) return false;
    // While the table is being edited, neither a tap nor a long press starts here.
    if (isEditing()) return false;
    return recognizer && (recognizer == mSingleTapGR.get() || recognizer == mLongPressGR.get());
}

// Handles both recognizers: picks the text under the finger, then shows the menu beside it. A tap
// is also passed on to the table controller; a long press is not.
void HXNotesDetailTableViewCell::handlePress(UXGestureRecognizer* recognizer) {
    const bool tap = recognizer && recognizer == mSingleTapGR.get();
    const bool longPress = recognizer && recognizer == mLongPressGR.get();
    // A tap is whole when recognised; a long press acts once, as it begins, and its end keeps what it chose.
    if (!(tap && recognizer->state() == UXGestureRecognizerStateRecognized) &&
        !(longPress && recognizer->state() == UXGestureRecognizerStateBegan))
        return;
    // Cleared at the start of each accepted press, so a menu action cannot use the text of an
    // earlier one. The later states of a long press return above this point and leave the choice
    // alone.
    mHighlightedText.reset();
    mNoteText.reset();
    if (tap)
        if (Ref<HXNotesDetailTableViewController> table = mMyTableViewController.lock()) table->cellReceivedTapGestureAtIndexPath(mIndexPath.get());
    const std::optional<GFRect> target = menuTargetForPressAt(recognizer->locationInView(this));
    if (!target) return;
    // Needed before the menu is shown: the platform looks for the menu's actions starting from the
    // first responder, and this makes it ask the cell which ones it can perform.
    becomeFirstResponder();
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setMenuItems({UXMenuItem::makeWithTitle_action(HXLocalizedString("Search"), OB_SEL("searchText:"))});
    menu->setTargetRect_inView(*target, this);
    menu->setMenuVisible_animated(true, true);
}

// Returns the rectangle, in the cell's coordinates, that the menu should point at, and as a side
// effect records the text to act on. The highlighted passage is tried before the note label.
// Without a result neither text is set, and no menu appears.
std::optional<GFRect> HXNotesDetailTableViewCell::menuTargetForPressAt(GFPoint p) {
    HXNotesDetailTableViewCellController* row = mTableViewCellController.get();
    HXCachedAnnotation* note = annotation();
    if (!row || !note) return std::nullopt;
    UXView* highlight = row->highlightView();
    // A frame is expressed in the superview's coordinates, so it is converted from there before
    // being compared with a point in the cell. A view without a superview is not on show and
    // cannot be hit.
    if (highlight && highlight->superview() &&
        GFRectContainsPoint(convertRect_fromView(highlight->frame(), highlight->superview()), p) &&
        !note->annotationRepresentativeText().empty()) {
        mHighlightedText = note->annotationRepresentativeText();
        // The menu points at the text within the highlight view, not at the whole view, which may
        // be larger.
        return convertRect_fromView(row->highlightTextFrame(), highlight);
    }
    UXLabel* label = row->noteLabel();
    const std::optional<std::string>& text = note->annotationNote();
    if (!label || !label->superview() || !text || text->empty() ||
        !GFRectContainsPoint(convertRect_fromView(label->frame(), label->superview()), p))
        return std::nullopt;
    // The text is measured with the label's own line breaking and font, so that the result matches
    // what the label draws. A label without a font leaves that attribute out.
    Ref<GFParagraphStyle> paragraph = GFParagraphStyle::make();
    paragraph->setLineBreakMode(GFLineBreakMode(label->lineBreakMode()));
    const OBValue style{Ref<OBObject>(paragraph)};
    const OBDictionary attributes = label->font() ? OBDictionary{{std::string(GFParagraphStyleAttributeName), style},
                                                                 {std::string(GFFontAttributeName), OBValue(label->font()->gfFont())}}
                                                  : OBDictionary{{std::string(GFParagraphStyleAttributeName), style}};
    const GFSize limit = label->frame().size;
    const GFSize measured = UXBoundingRectWithSize(*text, limit, UXStringDrawingUsesLineFragmentOrigin, attributes).size;
    mNoteText = *text;
    // Text narrower than the label gets a target of its own size, so the menu sits by the words:
    // in a label 200 wide, text measuring 120 by 18 gives 120 by 18. Text that fills the width
    // takes the label's whole size.
    const GFRect frame{label->frame().origin, measured.width < limit.width ? measured : limit};
    return convertRect_fromView(frame, label->superview());
}

// --- Table states -------------------------------------------------------------------------------------------

void HXNotesDetailTableViewCell::impl_setEditing(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setEditing:animated:"), on, animated);
    // Found by tag, so this works whether or not a controller is set. The cast gives null when the
    // tag finds no view or one of another type, and the step is skipped.
    if (auto* h = dynamic_cast<HXNotesDetailTableViewCellHighlightView*>(viewWithTag(kHighlightViewTag))) h->setEditing_animated(on, animated);
    setNeedsLayout();
}

// Made transparent, not removed, so the platform can go on managing its background view while
// nothing of it shows.
void HXNotesDetailTableViewCell::hideSelectedBackground() {
    if (UXView* background = selectedBackgroundView()) background->setAlpha(0);
}

void HXNotesDetailTableViewCell::impl_setHighlighted(bool, bool) {
    // Never a highlighted look: the row's colours are the note's.
    UXTransaction::begin();
    // Turns off implicit animation, so the background vanishes at once instead of fading out in
    // view.
    UXTransaction::setDisableActions(true);
    hideSelectedBackground();
    UXTransaction::commit();
}

void HXNotesDetailTableViewCell::impl_setSelected(bool on, bool) {
    // The platform's selection repaints the subviews' backgrounds: the colour bar and divider keep theirs.
    UXView* bar = mTableViewCellController ? mTableViewCellController->highlightColorBar() : nullptr;
    UXView* divider = mTableViewCellController ? mTableViewCellController->divider() : nullptr;
    // Strong references, read before the platform's method runs: once it has replaced the
    // backgrounds, the views no longer hold the old colours. They are put back after the
    // transaction.
    const Ref<UXColor> barColour = bar ? bar->backgroundColor() : nullptr;
    const Ref<UXColor> dividerColour = divider ? divider->backgroundColor() : nullptr;
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    // Always passed on as not animated, whatever the caller asked; an animated selection could
    // still be painting after the colours are restored.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setSelected:animated:"), on, false);
    hideSelectedBackground();
    UXTransaction::commit();
    if (bar) bar->setBackgroundColor(barColour);
    if (divider) divider->setBackgroundColor(dividerColour);
}

void HXNotesDetailTableViewCell::impl_willTransitionToState(uint64_t state) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("willTransitionToState:"), state);
    mCellState = state;
    RVWButton* button = mTableViewCellController ? mTableViewCellController->returnToBook() : nullptr;
    if (!button) return;
    HXCachedAnnotation* note = annotation();
    // Back in the normal state the button works again only for a note with a place, the same
    // condition under which returnToBook acts.
    if (state == UXTableViewCellStateDefaultMask) {
        button->setEnabled(note && !note->annotationIsOrphan());
    } else if (state == UXTableViewCellStateShowingEditControlMask || state == UXTableViewCellStateShowingDeleteConfirmationMask) {
        button->setEnabled(false);
    }
}

// The colour bar's frame as its superview sees it; an empty rectangle when there is no controller
// or no bar.
GFRect HXNotesDetailTableViewCell::editControlCenteringRect() {
    UXView* bar = mTableViewCellController ? mTableViewCellController->highlightColorBar() : nullptr;
    return bar ? bar->frame() : GFRectZero;
}

// --- Subviews by tag ----------------------------------------------------------------------------------------

void HXNotesDetailTableViewCell::hideViewWithTag_inView(int64_t tag, UXView* view) {
    // Only the opacity changes, so the view stays in the tree and keeps its frame, and
    // showViewWithTag_inView can find it again. A null parent or an unknown tag does nothing.
    if (UXView* v = view ? view->viewWithTag(tag) : nullptr) v->setAlpha(0);
}

void HXNotesDetailTableViewCell::showViewWithTag_inView(int64_t tag, UXView* view) {
    if (UXView* v = view ? view->viewWithTag(tag) : nullptr) v->setAlpha(1);
}

// A missing view gives the zero rectangle, which a caller cannot tell from a view that really has
// that frame.
GFRect HXNotesDetailTableViewCell::frameOfViewWithTag_inView(int64_t tag, UXView* view) {
    UXView* v = view ? view->viewWithTag(tag) : nullptr;
    return v ? v->frame() : GFRectZero;
}

void HXNotesDetailTableViewCell::setTransform_forViewWithTag_inView(GFAffineTransform transform, int64_t tag, UXView* view) {
    if (UXView* v = view ? view->viewWithTag(tag) : nullptr) v->setTransform(transform);
}

void HXNotesDetailTableViewCell::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewCell;
    // The names here are what selectors resolve to, so they must match those used above: the
    // recognizers send "p_handlePress:", the button "returnToBook:" and the menu "searchText:".
    // Renaming a C++ method is harmless as long as its string stays. The dispatched entries stand
    // in for the platform's own methods, and several of them call the superclass's through
    // obSendSuper.
    r.def<C, UXTableViewCell>("HXNotesDetailTableViewCell")
        .factory({})
        .adopts("HXNotesDetailTableViewCellLayoutManagerDelegate")
        .ivar("mTableViewCellController", &C::mTableViewCellController)
        .ivar("mIndexPath", &C::mIndexPath)
        .ivar("mMyView", &C::mMyView)
        .ivar("mIsSectionHeaderCell", &C::mIsSectionHeaderCell)
        .ivar("mSingleTapGR", &C::mSingleTapGR)
        .ivar("mLongPressGR", &C::mLongPressGR)
        .ivar("mCellState", &C::mCellState)
        .exposed("tableViewCellController", &C::tableViewCellController)
        .exposed("myTableViewController", &C::myTableViewController)
        .exposed("indexPath", &C::indexPath)
        .exposed("setIndexPath:", &C::setIndexPath)
        .exposed("myView", &C::myView)
        .exposed("isSectionHeaderCell", &C::isSectionHeaderCell)
        .exposed("returnToBook:", &C::returnToBook)
        .exposed("searchText:", &C::searchText)
        .exposed("copy:", &C::copy)
        .exposed("p_handlePress:", &C::handlePress)
        .exposed("editControlCenteringRect", &C::editControlCenteringRect)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("setHighlighted:animated:", &C::impl_setHighlighted)
        .dispatched("setSelected:animated:", &C::impl_setSelected)
        .dispatched("willTransitionToState:", &C::impl_willTransitionToState)
        .dispatched("canBecomeFirstResponder", &C::impl_canBecomeFirstResponder)
        .dispatched("canPerformAction:withSender:", &C::impl_canPerformAction);
}
