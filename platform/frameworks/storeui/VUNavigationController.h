#pragma once
// The navigation controller of one store tab: it keeps its section. A section with a search-field
// configuration puts a search field in the bar of the tab's root page; a search there pushes the store's
// search page for the term.

#include "platform/frameworks/storeui/VUSection.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXSearchBar.h"

class OBRegistry;

class VUNavigationController : public UXNavigationController, public UXSearchBarDelegate {
public:
    static Ref<VUNavigationController> initWithSection_rootViewController(VUSection* section, UXViewController* root);
    VUSection* section() const noexcept { return _section.get(); }
    // The root page's search field; null until it is laid out, or without a configuration.
    UXSearchBar* searchBar() const noexcept { return _searchBar.get(); }
    // The longest search term sent; a longer one is cut between characters.
    static constexpr size_t kMaximumSearchTermBytes = 1024;
    void searchBarSearchButtonClicked(UXSearchBar* searchBar) override;

    static void obRegister(OBRegistry&);

protected:
    VUNavigationController() = default;
    friend class UXViewController;

private:
    void impl_viewWillLayoutSubviews();
    void placeSearchBar();
    Ref<VUSection> _section;
    Ref<UXSearchBar> _searchBar;
};
