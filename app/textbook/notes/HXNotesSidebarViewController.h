#pragma once
// The left half of the notes screen: the notes search bar over one row per section provider that wants one
// ("All Chapters", the chapters, the notes of earlier versions while there are any). While a search is typed
// only the providers with matching notes keep a row (and the chosen one), or a single "No Results" row shows.
// Choosing a row selects its provider and tells the delegate; a firm press previews the provider's notes. The
// separators around the pressed and the chosen row are hidden. Main thread.

#include "HXNotesConstraintTable.h"
#include "HXNotesSidebarDelegate.h"
#include "HXNotesSidebarTableCellDelegate.h"

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class HXNotesSidebarTableCell;
class HXNotesViewSectionProvider;
class OBNotification;
class OBRegistry;
class UXBarButtonItem;
class UXPreviewingContext;
class UXSearchBar;
class UXTableViewController;
class UXToolbar;

class HXNotesSidebarViewController : public UXViewController,
                                     public UXTableViewDataSource,
                                     public UXTableViewDelegate,
                                     public UXViewControllerPreviewingDelegate,
                                     public HXNotesSidebarTableCellDelegate {
public:
    static constexpr uint64_t kNoProvider = uint64_t(std::numeric_limits<int64_t>::max());
    static constexpr GFFloat kDefaultRowHeight = 58;
    static inline const std::string kCellIdentifier = "notesViewCell";
    static inline const std::string kNoResultCellIdentifier = "noResultCell";
    static inline const std::string kEmptyCellIdentifier = "emptyCell";
    static constexpr int64_t kNoResultsLabelTag = 8;

    static Ref<HXNotesSidebarViewController> make();
    ~HXNotesSidebarViewController() override;

    // The notes screen: sidebar delegate and sizing delegate (not owned).
    void setSidebarDelegate(OBObject* delegate) { _sidebarDelegate = Weak<OBObject>(delegate); }
    HXNotesSidebarDelegate* sidebarDelegate() const;
    // Providers are OBObjects answering the provider protocol; the list is the notes screen's.
    void setSectionProviders(const std::vector<Ref<OBObject>>& providers);
    const std::vector<Ref<OBObject>>& sectionProviders() const noexcept { return _sectionProviders; }
    uint64_t providerIndex() const noexcept { return _providerIndex; }
    void setProviderIndex(uint64_t index);
    HXNotesViewSectionProvider* selectedProvider() const;
    // Indexes into the provider list of the rows shown, ascending.
    const std::vector<uint64_t>& visibleSectionProviderIndicies() const noexcept { return _visibleSectionProviderIndicies; }
    void updateVisibleIndexes();
    std::string searchText();
    void cancelSearch();
    bool shouldDismissAfterRotate() const noexcept { return false; }
    OBIndexPath* selectedIndexPath() const noexcept { return _selectedIndexPath.get(); }
    OBIndexPath* highlightedIndexPath() const noexcept { return _highlightedIndexPath.get(); }
    // The cell on screen at a path, as the sidebar knows it.
    HXNotesSidebarTableCell* cellAt(const OBIndexPath* path) const;

    UXTableView* tableView();
    UXSearchBar* searchBar();
    UXView* searchBarSeparator();
    UXToolbar* sidebarToolbar() const noexcept { return _sidebarToolbar.get(); }
    UXBarButtonItem* sidebarTitle() const noexcept { return _sidebarTitle.get(); }
    UXTableViewController* notesTableViewController() const noexcept { return _notesTableViewController.get(); }
    UXPreviewingContext* previewingContext() const noexcept { return _previewingContext.get(); }
    // The search bar's height constraint, set by the notes screen (32, 44 or 64).
    GFFloat searchBarHeight();
    void setSearchBarHeight(GFFloat height);
    // The named constants of the sidebar's views ("SearchBarSeparatorHeight", …), looked up from a view.
    HXNotesConstraintTable& constraints() noexcept { return _constraints; }
    void p_cleanup();

    int64_t numberOfSectionsInTableView(UXTableView*) override;
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 1; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath*) override { return false; }
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell*, OBIndexPath*) override;
    void tableView_didEndDisplayingCell_forRowAtIndexPath(UXTableView*, UXTableViewCell*, OBIndexPath*) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath*) override;

    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext*, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext*, UXViewController*) override;

    void notesSidebarCell_highlightDidChange(HXNotesSidebarTableCell*, bool highlighted) override;
    void notesSidebarCell_selectionDidChange(HXNotesSidebarTableCell*, bool selected) override;

    void keyboardDidShow(OBNotification*);
    Ref<UXTableViewCell> emptyCellForTable(UXTableView* table);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXNotesSidebarViewController() = default;
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);

private:
    using Key = std::pair<int64_t, int64_t>;
    static Key keyOf(const OBIndexPath* p);

    HXNotesViewSectionProvider* providerAt(uint64_t index) const;
    HXNotesViewSectionProvider* providerOfSection(int64_t section) const;
    int64_t sectionOfProvider(uint64_t index) const;
    uint64_t totalAnnotationCount() const;
    bool hasContent();
    GFFloat rowHeight() const;
    void selectShownRow();
    void endSearchEditing();
    Ref<UXTableViewCell> providerCell(UXTableView* table, int64_t section);
    Ref<UXTableViewCell> noResultCell(UXTableView* table);
    Ref<OBIndexPath> pathOfCell(HXNotesSidebarTableCell* cell) const;
    // The cell of the row before the path, or none when the path is the first row.
    std::optional<HXNotesSidebarTableCell*> previousCell(const OBIndexPath* path) const;
    void p_setSeparatorsHidden_forCellAtIndexPath(bool hidden, const OBIndexPath* path);
    void makeChildTableViewController();

    std::vector<uint64_t> _visibleSectionProviderIndicies;
    Ref<OBIndexPath> _selectedIndexPath;
    Ref<OBIndexPath> _highlightedIndexPath;
    std::map<Key, Ref<HXNotesSidebarTableCell>> _cellMap;
    Ref<UXTableView> _tableView;
    Weak<OBObject> _sidebarDelegate;
    Ref<UXSearchBar> _searchBar;
    uint64_t _providerIndex = kNoProvider;
    std::vector<Ref<OBObject>> _sectionProviders;
    Ref<UXView> _searchBarSeparator;
    Ref<UXToolbar> _sidebarToolbar;
    Ref<UXBarButtonItem> _sidebarTitle;
    Ref<UXTableViewController> _notesTableViewController;
    Ref<UXPreviewingContext> _previewingContext;
    HXNotesConstraintTable _constraints;
    bool _observingKeyboard = false;
};
