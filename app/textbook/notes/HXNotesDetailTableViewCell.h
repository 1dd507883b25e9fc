#pragma once
// A notes row: holds the row controller's view in a content subview of its own, takes its height from it, and
// leads back into the book from the page-number button. Made fresh for each row, never reused. Main thread.

#include "platform/ui/UXTableViewCell.h"

#include <optional>
#include <string>

class HXCachedAnnotation;
class HXNotesDetailTableViewCellController;
class HXNotesDetailTableViewController;
class OBIndexPath;
class OBRegistry;
class UXLayer;
class UXTableView;

class HXNotesDetailTableViewCell : public UXTableViewCell {
public:
    static constexpr int64_t kContentSubviewTag = 12;
    // The page-number button reaches at least this far for a finger.
    static constexpr GFFloat kMinimumButtonSide = 60;

    static Ref<HXNotesDetailTableViewCell> makeWithStyle_reuseIdentifier_tableView_sizingDelegate(
        UXTableViewCellStyle style, std::string reuseIdentifier, UXTableView* tableView, OBObject* sizingDelegate);

    void setMyTableViewController(HXNotesDetailTableViewController* controller);
    OBIndexPath* indexPath() const noexcept { return _indexPath.get(); }
    void setIndexPath(OBIndexPath* indexPath);
    HXNotesDetailTableViewCellController* tableViewCellController() const noexcept { return _tableViewCellController.get(); }
    UXView* cellContentSubview() const noexcept { return _contentSubview.get(); }
    GFFloat cellHeight() const noexcept { return _cellHeight; }

    void populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        HXNotesDetailTableViewCellController* controller, HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight,
        GFRect highlightTextFrame, UXLayer* editingHighlight, std::optional<std::string> pageNumber, GFFloat topAdjustment,
        bool showDivider);

    // The page-number button's action: the table's delegate goes to the note's place, unless it is an orphan.
    void returnToBook(OBObject* sender);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNotesDetailTableViewCell() = default;
    void impl_setEditing(bool on, bool animated);

private:
    Weak<HXNotesDetailTableViewController> _myTableViewController;
    Weak<UXTableView> _tableView;
    Weak<OBObject> _sizingDelegate;
    Ref<OBIndexPath> _indexPath;
    Ref<HXNotesDetailTableViewCellController> _tableViewCellController;
    Ref<UXView> _contentSubview;
    GFFloat _cellHeight = 0;
};
