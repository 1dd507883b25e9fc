#pragma once
// A scroll view of rows in sections, plain (headers float at the top while
// their section shows) or grouped. Only the rows that show are asked for:
// cells come from the data source, which takes them from the reuse queue by
// identifier (or from a class or nib registered for it). Heights are fixed
// (rowHeight), asked of the delegate for every row at each reload, or
// estimated (the estimate until the row first shows, then asked).
//
// Header and footer heights, unless the delegate or the section heights say:
// a plain table gives 28 to a section with a title or view and 0 to others; a
// grouped one 38 with a title and 18 without.
//
// Batch updates nest; the outermost endUpdates checks every section's count
// against the data source (rows deleted and moved out in the old numbering,
// inserted and moved in in the new) and raises the internal-inconsistency
// exception naming the section and counts when they do not add up, leaving
// the table as it was. Deletes, inserts and reloads then move the visible
// cells and the selection to their new index paths.
//
// Editing: the delete control shows the confirmation button, which commits
// once; a swipe to the left does the same outside editing (when the data
// source commits edits); the reorder control drags a row to the index path
// the delegate allows. A table that selects several rows while editing shows
// a circle in each row (the unselected circle comes from the dispatched
// _multiselectNotCheckmarkImage).

#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTableViewHeaderFooterView.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class OBClass;
class UXTableViewIndex;

// Inset grouped: grouped, each section's rows a card inset from the sides (16 points, 20 in a regular
// width), its first and last rows' outer corners rounded by 10.
enum UXTableViewStyle : int64_t {
    UXTableViewStylePlain = 0,
    UXTableViewStyleGrouped = 1,
    UXTableViewStyleInsetGrouped = 2,
};

enum UXTableViewRowAnimation : int64_t {
    UXTableViewRowAnimationFade = 0,
    UXTableViewRowAnimationRight = 1,
    UXTableViewRowAnimationLeft = 2,
    UXTableViewRowAnimationTop = 3,
    UXTableViewRowAnimationBottom = 4,
    UXTableViewRowAnimationNone = 5,
    UXTableViewRowAnimationMiddle = 6,
    UXTableViewRowAnimationAutomatic = 100,
};

enum UXTableViewScrollPosition : int64_t {
    UXTableViewScrollPositionNone = 0,
    UXTableViewScrollPositionTop = 1,
    UXTableViewScrollPositionMiddle = 2,
    UXTableViewScrollPositionBottom = 3,
};

enum UXTableViewCellSeparatorStyle : int64_t {
    UXTableViewCellSeparatorStyleNone = 0,
    UXTableViewCellSeparatorStyleSingleLine = 1,
};

inline constexpr GFFloat UXTableViewAutomaticDimension = -1;

class UXTableView : public UXScrollView {
public:
    static constexpr GFFloat defaultRowHeight = 44;
    static constexpr double rowAnimationDuration = 0.3;

    static Ref<UXTableView> makeWithFrame_style(GFRect frame, UXTableViewStyle style);
    UXTableView() = default;

    UXTableViewStyle style() const noexcept { return _style; }
    UXTableViewDataSource* dataSource() const { return _dataSource.lock().view; }
    OBObject* dataSourceObject() const { return _dataSource.object().get(); }
    void setDataSource(OBObject* dataSource);
    UXTableViewDelegate* tableDelegate() const { return _tableDelegate.lock().view; }
    // The table's delegate as an object ("delegate" by name), also one the scroll view's cannot hold.
    Ref<OBObject> tableDelegateObject() const { return _tableDelegate.object(); }

    // --- Data ---------------------------------------------------------------------------------
    void reloadData();
    void reloadSectionIndexTitles();
    int64_t numberOfSections();
    int64_t numberOfRowsInSection(int64_t section);

    // --- Geometry ------------------------------------------------------------------------------
    GFFloat rowHeight() const noexcept { return _rowHeight; }
    void setRowHeight(GFFloat height);
    GFFloat estimatedRowHeight() const noexcept { return _estimatedRowHeight; }
    void setEstimatedRowHeight(GFFloat height);
    GFFloat sectionHeaderHeight() const noexcept { return _sectionHeaderHeight; }
    void setSectionHeaderHeight(GFFloat height);
    GFFloat sectionFooterHeight() const noexcept { return _sectionFooterHeight; }
    void setSectionFooterHeight(GFFloat height);
    UXView* tableHeaderView() const noexcept { return _tableHeaderView.get(); }
    void setTableHeaderView(Ref<UXView> view);
    UXView* tableFooterView() const noexcept { return _tableFooterView.get(); }
    void setTableFooterView(Ref<UXView> view);
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    void setBackgroundView(Ref<UXView> view);
    UXTableViewCellSeparatorStyle separatorStyle() const noexcept { return _separatorStyle; }
    void setSeparatorStyle(UXTableViewCellSeparatorStyle style);
    const Ref<UXColor>& separatorColor() const noexcept { return _separatorColor; }
    void setSeparatorColor(Ref<UXColor> color);
    GFEdgeInsets separatorInset() const noexcept { return _separatorInset; }
    void setSeparatorInset(GFEdgeInsets inset);

    GFRect rectForSection(int64_t section);
    GFRect rectForRowAtIndexPath(OBIndexPath* indexPath);
    GFRect rectForHeaderInSection(int64_t section);
    GFRect rectForFooterInSection(int64_t section);
    Ref<OBIndexPath> indexPathForRowAtPoint(GFPoint point);
    std::vector<Ref<OBIndexPath>> indexPathsForRowsInRect(GFRect rect);
    void scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath* indexPath, UXTableViewScrollPosition position,
                                                          bool animated);

    // --- Cells -----------------------------------------------------------------------------------
    void registerClass_forCellReuseIdentifier(OBClass* cls, std::string identifier);
    void registerNib_forCellReuseIdentifier(UXNib* nib, std::string identifier);
    void registerClass_forHeaderFooterViewReuseIdentifier(OBClass* cls, std::string identifier);
    void registerNib_forHeaderFooterViewReuseIdentifier(UXNib* nib, std::string identifier);
    // Null when the queue is empty and nothing is registered for the identifier.
    Ref<UXTableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Raises the internal-inconsistency exception when nothing is registered for the identifier.
    Ref<UXTableViewCell> dequeueReusableCellWithIdentifier_forIndexPath(const std::string& identifier, OBIndexPath* indexPath);
    Ref<UXTableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier);
    // The cell showing the row, or null.
    UXTableViewCell* cellForRowAtIndexPath(OBIndexPath* indexPath);
    // Top to bottom.
    std::vector<Ref<UXTableViewCell>> visibleCells();
    std::vector<Ref<OBIndexPath>> indexPathsForVisibleRows();
    Ref<OBIndexPath> indexPathForCell(UXTableViewCell* cell);
    UXView* headerViewForSection(int64_t section);
    UXView* footerViewForSection(int64_t section);

    // --- Updates ----------------------------------------------------------------------------------
    void beginUpdates();
    void endUpdates();
    void insertSections_withRowAnimation(const std::vector<int64_t>& sections, UXTableViewRowAnimation animation);
    void deleteSections_withRowAnimation(const std::vector<int64_t>& sections, UXTableViewRowAnimation animation);
    void reloadSections_withRowAnimation(const std::vector<int64_t>& sections, UXTableViewRowAnimation animation);
    void moveSection_toSection(int64_t section, int64_t newSection);
    void insertRowsAtIndexPaths_withRowAnimation(const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation animation);
    void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation animation);
    void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation animation);
    void moveRowAtIndexPath_toIndexPath(OBIndexPath* from, OBIndexPath* to);

    // --- Selection -----------------------------------------------------------------------------------
    bool allowsSelection() const noexcept { return _allowsSelection; }
    void setAllowsSelection(bool on) { _allowsSelection = on; }
    bool allowsMultipleSelection() const noexcept { return _allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on);
    bool allowsSelectionDuringEditing() const noexcept { return _allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool on) { _allowsSelectionDuringEditing = on; }
    bool allowsMultipleSelectionDuringEditing() const noexcept { return _allowsMultipleSelectionDuringEditing; }
    void setAllowsMultipleSelectionDuringEditing(bool on);
    Ref<OBIndexPath> indexPathForSelectedRow() const;
    std::vector<Ref<OBIndexPath>> indexPathsForSelectedRows() const;
    // Programmatic: the delegate hears nothing. A null path deselects every row.
    void selectRowAtIndexPath_animated_scrollPosition(OBIndexPath* indexPath, bool animated,
                                                     UXTableViewScrollPosition position);
    void deselectRowAtIndexPath_animated(OBIndexPath* indexPath, bool animated);

    // --- Editing ---------------------------------------------------------------------------------------
    bool isEditing() const noexcept { return _editing; }
    void setEditing(bool on) { setEditing_animated(on, false); }
    // Dispatched.
    void setEditing_animated(bool on, bool animated);
    // Dispatched: the circle of a row not selected in multi-select editing.
    Ref<UXImage> _multiselectNotCheckmarkImage();

    // --- Section index ------------------------------------------------------------------------------------
    int64_t sectionIndexMinimumDisplayRowCount() const noexcept { return _indexMinimumRows; }
    void setSectionIndexMinimumDisplayRowCount(int64_t n) { _indexMinimumRows = n; }
    UXView* sectionIndexView() const;
    // The index's title at the position was touched.
    void sectionIndexTouchedAtIndex(int64_t index);

    // --- The table's own controls ----------------------------------------------------------------------------
    void deleteConfirmationTapped(UXButton* button);
    void swipedToDelete(UXSwipeGestureRecognizer* swipe);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    // For a subclass made by its own factory: the style, set before initWithFrame:.
    void setStyleBeforeInit(UXTableViewStyle style) { _style = style; }

private:
    struct Row {
        int64_t section = 0, row = 0;
        auto operator<=>(const Row&) const = default;
    };
    struct Section {
        int64_t rows = 0;
        GFFloat header = 0, footer = 0, y = 0;
        std::string headerTitle, footerTitle;
        std::vector<GFFloat> heights;
        std::vector<GFFloat> tops;  // rows + 1 running totals
        std::vector<bool> measured;
    };
    enum class Heights { Fixed, Asked, Estimated };
    struct Updates {
        std::set<int64_t> insertSections, deleteSections, reloadSections;
        std::vector<std::pair<int64_t, int64_t>> moveSections;
        std::vector<Row> insertRows, deleteRows, reloadRows;
        std::vector<std::pair<Row, Row>> moveRows;
        bool animated = false;
    };

    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_setDelegate(OBObject* delegate);
    void impl_setEditing(bool on, bool animated);
    Ref<UXImage> impl_multiselectImage();
    bool impl_gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer);
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);

    static Ref<OBIndexPath> pathOf(Row r) { return OBIndexPath::indexPathForRow_inSection(r.row, r.section); }
    static Row rowOf(const OBIndexPath* p) { return {p->section(), p->row()}; }
    bool valid(Row r) const;
    void loadIfNeeded();
    std::vector<Section> readSections();
    Section readSection(int64_t index);
    int64_t askSectionCount();
    int64_t askRowCount(int64_t section);
    Heights heightMode() const;
    GFFloat headerHeightFor(int64_t section, const std::string& title, bool footer);
    void layOutSections();
    bool measureRows(const std::vector<Row>& rows);
    std::vector<Row> rowsInRect(GFRect rect) const;
    GFRect rowRect(Row r) const;
    bool isGrouped() const noexcept { return _style != UXTableViewStylePlain; }
    // How far an inset grouped table's sections stand in from each side (0 for the other styles).
    GFFloat sectionInset() const;
    // An inset grouped table rounds the outer corners of its sections' first and last cells.
    void shapeCell(UXTableViewCell* cell, Row r) const;
    void updateCells();
    void updateHeadersAndFooters();
    Ref<UXView> makeSupplementary(int64_t section, bool footer);
    void placeTableViews();
    Ref<UXTableViewCell> askCell(Row r);
    void configure(UXTableViewCell* cell, Row r);
    void retire(UXTableViewCell* cell, Row r, bool animated);
    Ref<UXTableViewCell> makeRegisteredCell(const std::string& identifier);
    Updates& pending() { return _updates; }
    // Adds the sections or rows to the batch's list of one kind (a batch of its own outside one).
    void queueSections(std::set<int64_t> Updates::*list, const std::vector<int64_t>& sections, UXTableViewRowAnimation a);
    void queueRows(std::vector<Row> Updates::*list, const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation a);
    void applyUpdates();
    // Validates the batch against the data source's new counts and answers where each old row goes.
    std::map<Row, std::optional<Row>> planUpdates(const Updates& u, int64_t newSectionCount,
                                                   const std::vector<int64_t>& newRows);
    void remap(const std::map<Row, std::optional<Row>>& moves, const std::set<Row>& reloaded, bool animated);
    void userSelect(Row r);
    // Tells the delegate a finger highlighted the row or let it go.
    void tellHighlight(Row r, bool on);
    void userDeselect(Row r);
    void setCellSelected(Row r, bool on);
    bool selectionAllowedNow() const;
    bool multipleSelectionNow() const;
    void endSwipeEditing();
    void finishReorder(GFPoint point);
    UXTableViewCell* visibleCell(Row r) const;
    std::optional<Row> rowAt(GFPoint point) const;
    void updateSectionIndex();

    UXTableViewStyle _style = UXTableViewStylePlain;
    OBWeakDelegate<UXTableViewDataSource> _dataSource;
    OBWeakDelegate<UXTableViewDelegate> _tableDelegate;
    bool _loaded = false;
    std::vector<Section> _sections;
    Heights _heights = Heights::Fixed;
    GFFloat _rowHeight = defaultRowHeight;
    GFFloat _estimatedRowHeight = 0;
    GFFloat _sectionHeaderHeight = UXTableViewAutomaticDimension;
    GFFloat _sectionFooterHeight = UXTableViewAutomaticDimension;
    Ref<UXView> _tableHeaderView, _tableFooterView, _backgroundView;
    UXTableViewCellSeparatorStyle _separatorStyle = UXTableViewCellSeparatorStyleSingleLine;
    Ref<UXColor> _separatorColor;
    GFEdgeInsets _separatorInset{0, UXTableViewCell::margin, 0, 0};
    std::map<Row, Ref<UXTableViewCell>> _visible;
    std::map<int64_t, Ref<UXView>> _headers, _footers;
    std::map<std::string, std::vector<Ref<UXTableViewCell>>> _reuse;
    std::map<std::string, std::vector<Ref<UXTableViewHeaderFooterView>>> _reuseSupplementary;
    std::map<std::string, OBClass*> _cellClasses, _supplementaryClasses;
    std::map<std::string, Ref<UXNib>> _cellNibs, _supplementaryNibs;
    int _updateDepth = 0;
    Updates _updates;
    bool _allowsSelection = true;
    bool _allowsMultipleSelection = false;
    bool _allowsSelectionDuringEditing = false;
    bool _allowsMultipleSelectionDuringEditing = false;
    std::set<Row> _selected;
    bool _editing = false;
    std::optional<Row> _touched, _editControlTouched, _reordering, _swipeRow;
    GFFloat _reorderGrab = 0;
    Ref<UXSwipeGestureRecognizer> _swipe;
    int64_t _indexMinimumRows = 0;
    Ref<UXTableViewIndex> _index;
    std::vector<std::string> _indexTitles;
};

// The section index at a table's right edge: one title a line; a touch names the title under it.
class UXTableViewIndex : public UXView {
public:
    static constexpr GFFloat width = 15;
    UXTableViewIndex() = default;
    void setTitles(const std::vector<std::string>& titles);
    const std::vector<std::string>& titles() const noexcept { return _titles; }
    void setTableView(UXTableView* table) { _table = Weak<UXTableView>(table); }
    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_layoutSubviews();
    void touched(const UXTouchSet& touches);

    std::vector<std::string> _titles;
    std::vector<Ref<UXLabel>> _labels;
    Weak<UXTableView> _table;
    int64_t _last = -1;
};
