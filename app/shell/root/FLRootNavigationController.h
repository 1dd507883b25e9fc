#pragma once
// The navigation controller of the search and featured tabs: its first page comes in without a transition,
// whatever the caller asked, so a tab that fills itself as it first shows does not slide its root in.

#include "platform/ui/UXNavigationController.h"

class OBRegistry;

class FLRootNavigationController : public UXNavigationController {
public:
    static Ref<FLRootNavigationController> make() { return makeController<FLRootNavigationController>(); }
    // "pushViewController:animated:"; the store's document stacks push by name, so this answer is theirs too.
    void pushViewController_animated(UXViewController* controller, bool animated);

    static void obRegister(OBRegistry&);

protected:
    FLRootNavigationController() = default;
    friend class UXViewController;
};
