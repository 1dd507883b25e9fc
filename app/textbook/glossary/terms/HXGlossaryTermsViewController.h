#pragma once
// The master pane of the glossary screen: a search field over the alphabetical list of all terms, in letter
// sections whose letter floats at the list's left edge while the section scrolls by, with the letter index along
// the right edge. Typing lists the terms in which a word begins with the text, its words drawn in bold; a tap on
// a term shows its definition through the navigation delegate (the glossary screen, reached by name:
// "displayEntry:whenCollapsed:", "displayedEntry"). Main thread only.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/textbook/glossary/terms/HXGlossaryTermTableViewCell.h"
#include "app/textbook/navigation/HXFloatingHeaderControllerProtocol.h"
#include "app/textbook/search/HXLabelWithWordHighlightsDelegate.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTableView.h"

#include "app/textbook/glossary/HXGlossaryMessaging.h"

#include <functional>
#include <string>

class HXFloatingHeaderController;
class HXGlossaryController;
class HXGlossaryIndex;
class HXModelGlossaryEntry;
class OBRegistry;

class HXGlossaryTermsViewController : public VXViewController,
                                      public HXGlossaryTermTableViewCellDelegate,
                                      public UXSearchBarDelegate,
                                      public UXTableViewDataSource,
                                      public UXTableViewDelegate,
                                      public HXLabelWithWordHighlightsDelegate,
                                      public HXFloatingHeaderControllerProtocol {
public:
    static constexpr GFFloat kRowHeight = 44, kTermIndent = 44;
    static constexpr const char* kCellIdentifier = "HXGlossaryTermTableViewCell";

    // "newViewController": the pane with its interface file.
    static Ref<HXGlossaryTermsViewController> newViewController();
    ~HXGlossaryTermsViewController() override;

    // The list shown now: the filtered list while searching, else the glossary's whole index.
    HXGlossaryIndex* glossaryIndex();
    // The search text has a word in it; a text of white space only is no search.
    bool isSearching() const;
    void setSearchString(const std::string& text);
    const std::string& searchString() const noexcept { return _searchString; }
    void clearSearch();
    void dismissSearchKeyboard(OBObject* sender);  // "dismissSearchKeyboard:"

    void selectEntry_scrollPosition_animated(HXModelGlossaryEntry* entry, UXTableViewScrollPosition position, bool animated);
    void scrollToEntry_scrollPosition(HXModelGlossaryEntry* entry, UXTableViewScrollPosition position);
    HXModelGlossaryEntry* selectedEntry();
    UXTableView* p_activeTableView() const;
    UXTableViewCell* p_previousCellForTableView_indexPath(UXTableView* table, OBIndexPath* path);
    HXGlossaryTermCellLayout p_constraintsOfSeparatorInCell_tableView_indexPath(UXTableViewCell* cell, UXTableView* table,
                                                                               OBIndexPath* path);

    // --- Label, cells, floating letters -------------------------------------------------------------
    bool shouldHighlightWord(const std::string& word) override;
    void glossaryTermTableCell_selected(HXGlossaryTermTableViewCell* cell, bool selected) override;
    uint64_t numberOfFloatingHeaders(HXFloatingHeaderController* controller) override;
    UXLayer* layerForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController* controller) override;
    uint64_t rowNumberForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController* controller) override;
    uint64_t numberOfRowsForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController* controller) override;

    // --- Table -----------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UXTableView* table) override;
    int64_t tableView_numberOfRowsInSection(UXTableView* table, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    std::string tableView_titleForHeaderInSection(UXTableView* table, int64_t section) override;
    std::string tableView_titleForFooterInSection(UXTableView*, int64_t) override { return {}; }
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath*) override { return false; }
    bool tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath*) override { return false; }
    // Dispatched: the screen reader's category offers no index.
    std::vector<std::string> sectionIndexTitlesForTableView(UXTableView* table) override;
    int64_t tableView_sectionForSectionIndexTitle_atIndex(UXTableView* table, const std::string& title, int64_t index) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t) override { return 0; }
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t) override { return nullptr; }
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) override { return kRowHeight; }
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) override;
    // Dispatched, for the same category.
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didHighlightRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didUnhighlightRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void scrollViewDidScroll(UXScrollView* scrollView) override;

    // --- Search bar -----------------------------------------------------------------------------------
    void searchBarTextDidBeginEditing(UXSearchBar* bar) override;
    void searchBarTextDidEndEditing(UXSearchBar* bar) override;
    void searchBar_textDidChange(UXSearchBar* bar, const std::string& text) override;
    void searchBarSearchButtonClicked(UXSearchBar* bar) override;
    void searchBarCancelButtonClicked(UXSearchBar* bar) override;

    // --- Accessors ---------------------------------------------------------------------------------------
    bool hasDoneLayout() const noexcept { return _hasDoneLayout; }
    Ref<HXGlossaryController> glossaryController() const;
    void setGlossaryController(HXGlossaryController* controller);
    HXFloatingHeaderController* floatingHeaderController() const noexcept { return _floatingHeaderController.get(); }
    Ref<OBObject> navigationDelegate() const { return _navigationDelegate.lock(); }
    void setNavigationDelegate(OBObject* delegate) { _navigationDelegate = Weak<OBObject>(delegate); }
    UXTableView* tableView() const { return _tableView.lock().get(); }
    void setTableView(UXTableView* table) { _tableView = Weak<UXTableView>(table); }
    UXSearchBar* searchBar() const { return _searchBar.lock().get(); }
    void setSearchBar(UXSearchBar* bar) { _searchBar = Weak<UXSearchBar>(bar); }
    UXView* dividerView() const { return _dividerView.lock().get(); }
    void setDividerView(UXView* view) { _dividerView = Weak<UXView>(view); }
    bool hasDidLayoutBlock() const noexcept { return bool(_didLayoutBlock); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryTermsViewController() = default;

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidLayoutSubviews();
    std::vector<std::string> impl_sectionIndexTitlesForTableView(UXTableView* table);
    Ref<OBIndexPath> impl_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path);

    void p_layoutByConstraints();
    void p_reloadList();
    void p_styleNewCell(HXGlossaryTermTableViewCell* cell);
    Ref<OBObject> p_displayedEntry() const;
    void p_displayEntry_whenCollapsed(OBObject* entry, bool collapsed);
    static GFFloat p_hairline();

    bool _hasDoneLayout = false;
    Ref<HXGlossaryIndex> _glossaryIndex;
    Weak<HXGlossaryController> _glossaryController;
    Ref<HXFloatingHeaderController> _floatingHeaderController;
    Weak<UXTableView> _tableView;
    Weak<OBObject> _navigationDelegate;
    Weak<UXSearchBar> _searchBar;
    Weak<UXView> _dividerView;
    std::string _searchString;
    std::function<void()> _didLayoutBlock;
    // The floating letter answered last, held until the header controller has taken it.
    Ref<UXLayer> _answeredHeaderLayer;
    bool _observing = false;
};
