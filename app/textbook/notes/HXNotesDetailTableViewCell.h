#pragma once
// A notes row: holds the row controller's view in a host view of its own, takes its height from it, leads
// back into the book from the page-number button, and offers Copy and "Search" for the passage or the note
// that a press lands on. It never shows a highlighted look, keeps the colour bar's and the divider's colours
// while selected, and centres the table's edit control on the colour bar. Made fresh for each row, never
// reused. Main thread.

#include "HXNotesDetailTableViewCellLayoutManagerDelegate.h"

#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXTableViewCell.h"

#include <optional>
#include <string>

class HXCachedAnnotation;
class HXNotesDetailTableViewCellController;
class HXNotesDetailTableViewController;
class OBIndexPath;
class OBRegistry;
class UXLayer;
class UXLongPressGestureRecognizer;
class UXTableView;
class UXTapGestureRecognizer;

class HXNotesDetailTableViewCell : public UXTableViewCell,
                                   public UXGestureRecognizerDelegate,
                                   public HXNotesDetailTableViewCellLayoutManagerDelegate {
public:
    static constexpr int64_t kContentSubviewTag = 12;
    static constexpr int64_t kHighlightViewTag = 4;
    // The page-number button reaches at least this far for a finger.
    static constexpr GFFloat kMinimumButtonSide = 60;

    // "initWithStyle:reuseIdentifier:tableView:sizingDelegate:"
    static Ref<HXNotesDetailTableViewCell> makeWithStyle_reuseIdentifier_tableView_sizingDelegate(
        UXTableViewCellStyle style, std::string reuseIdentifier, UXTableView* tableView, OBObject* sizingDelegate);

    HXNotesDetailTableViewController* myTableViewController() const;
    void setMyTableViewController(HXNotesDetailTableViewController* controller);
    OBIndexPath* indexPath() const noexcept { return mIndexPath.get(); }
    void setIndexPath(OBIndexPath* indexPath);
    HXNotesDetailTableViewCellController* tableViewCellController() const noexcept { return mTableViewCellController.get(); }
    UXView* myView() const noexcept { return mMyView.get(); }
    UXView* cellContentSubview() const noexcept { return mMyView.get(); }
    GFFloat cellHeight() const noexcept { return frame().size.height; }
    bool isSectionHeaderCell() const noexcept { return mIsSectionHeaderCell; }
    void setIsSectionHeaderCell(bool on) { mIsSectionHeaderCell = on; }
    UXTapGestureRecognizer* singleTapGR() const noexcept { return mSingleTapGR.get(); }
    UXLongPressGestureRecognizer* longPressGR() const noexcept { return mLongPressGR.get(); }
    // What the menu acts on: at most one is set after a press.
    const std::optional<std::string>& highlightedText() const noexcept { return mHighlightedText; }
    const std::optional<std::string>& noteText() const noexcept { return mNoteText; }
    OBObject* sizingDelegate() const { return mSizingDelegate.lock().get(); }

    void populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        HXNotesDetailTableViewCellController* controller, HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight,
        GFRect highlightTextFrame, UXLayer* editingHighlight, std::optional<std::string> pageNumber, GFFloat topAdjustment,
        bool showDivider);

    // The page-number button's hit region for its size: a finger's width at least, and never less than the
    // button itself.
    static GFEdgeInsets returnButtonHitRegionInsetsForSize(GFSize size);

    // The page-number button's action: the table's delegate goes to the note's place, unless it is an orphan.
    void returnToBook(OBObject* sender);
    // The menu's "Search": the table's delegate searches the book for the passage or the note.
    void searchText(OBObject* sender);
    // The menu's Copy: the passage as the book view shares it, or the note.
    void copy(OBObject* sender);
    // The tap's and the long press's handler.
    void handlePress(UXGestureRecognizer* recognizer);

    GFRect editControlCenteringRect() override;
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;

    // Acting on a subview found by tag inside a view.
    static void hideViewWithTag_inView(int64_t tag, UXView* view);
    static void showViewWithTag_inView(int64_t tag, UXView* view);
    static GFRect frameOfViewWithTag_inView(int64_t tag, UXView* view);
    static void setTransform_forViewWithTag_inView(GFAffineTransform transform, int64_t tag, UXView* view);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNotesDetailTableViewCell() = default;
    void impl_setEditing(bool on, bool animated);
    void impl_setHighlighted(bool on, bool animated);
    void impl_setSelected(bool on, bool animated);
    void impl_willTransitionToState(uint64_t state);
    bool impl_canBecomeFirstResponder() { return true; }
    bool impl_canPerformAction(OBSel action, OBObject* sender);

private:
    HXCachedAnnotation* annotation() const;
    void installRecognizers();
    // The menu's target in the cell when the press lies on the passage or the note; sets the text it acts on.
    std::optional<GFRect> menuTargetForPressAt(GFPoint inCell);
    void hideSelectedBackground();

    Weak<HXNotesDetailTableViewController> mMyTableViewController;
    Ref<HXNotesDetailTableViewCellController> mTableViewCellController;
    Ref<OBIndexPath> mIndexPath;
    Ref<UXView> mMyView;
    bool mIsSectionHeaderCell = false;
    Ref<UXTapGestureRecognizer> mSingleTapGR;
    Ref<UXLongPressGestureRecognizer> mLongPressGR;
    uint64_t mCellState = UXTableViewCellStateDefaultMask;
    std::optional<std::string> mHighlightedText;
    std::optional<std::string> mNoteText;
    Weak<OBObject> mSizingDelegate;
};
