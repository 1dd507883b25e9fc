#pragma once
// The left half of the notes screen: the notes search bar over one row per section provider that wants one
// ("All Chapters", the chapters, the notes of earlier versions while there are any). Choosing a row selects
// its provider and tells the delegate; in a collapsed screen the delegate's controller is pushed. Main thread.

#include "HXNotesSidebarDelegate.h"

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXViewController.h"

#include <limits>
#include <vector>

class HXNotesViewSectionProvider;
class OBRegistry;
class UXSearchBar;

class HXNotesSidebarViewController : public UXViewController, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    static constexpr uint64_t kNoProvider = uint64_t(std::numeric_limits<int64_t>::max());
    static inline const std::string kCellIdentifier = "HXNotesSidebarTableCell";

    static Ref<HXNotesSidebarViewController> make();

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
    const std::vector<uint64_t>& visibleSectionProviderIndicies() const noexcept { return _visible; }
    void updateVisibleIndexes();
    std::string searchText();
    void cancelSearch();
    UXTableView* tableView();
    UXSearchBar* searchBar();
    bool shouldDismissAfterRotate() const noexcept { return false; }

    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(_visible.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 1; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath*) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXNotesSidebarViewController() = default;
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();

private:
    HXNotesViewSectionProvider* providerAt(uint64_t index) const;
    void selectShownRow();

    Weak<OBObject> _sidebarDelegate;
    std::vector<Ref<OBObject>> _sectionProviders;
    std::vector<uint64_t> _visible;
    uint64_t _providerIndex = kNoProvider;
    Ref<UXTableView> _tableView;
    Ref<UXSearchBar> _searchBar;
};
