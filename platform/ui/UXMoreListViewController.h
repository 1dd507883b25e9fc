#pragma once
// The root of a tab bar controller's More navigation controller: a row for each
// controller that does not fit on the bar (its tab item's title and image, else
// its title), in order. Choosing a row pushes that controller in the More list,
// through the tab bar controller (which asks and tells its delegate as for a tap
// on the bar). It is the More navigation controller's delegate, so the tab bar
// controller hears what that controller is about to show.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXTableViewController.h"

class OBRegistry;
class UXTabBarController;

class UXMoreListViewController : public UXTableViewController, public UXNavigationControllerDelegate {
public:
    static Ref<UXMoreListViewController> makeForTabBarController(UXTabBarController* tabs);

    // The rows again, after the tab bar controller's More list changed.
    void reloadExtras();

    int64_t tableView_numberOfRowsInSection(UXTableView* table, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void navigationController_willShowViewController_animated(UXNavigationController* nav, UXViewController* shown,
                                                              bool animated) override;

    static void obRegister(OBRegistry&);

protected:
    UXMoreListViewController() = default;
    friend class UXViewController;

private:
    std::vector<Ref<UXViewController>> extras() const;
    Weak<UXTabBarController> _tabs;
};
