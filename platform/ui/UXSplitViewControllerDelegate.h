#pragma once
// What a split view controller asks its delegate as it collapses into a compact
// width and separates again; both messages are optional.

#include "platform/core/OBObject.h"

class UXSplitViewController;
class UXViewController;

class UXSplitViewControllerDelegate {
public:
    virtual ~UXSplitViewControllerDelegate() = default;
    // "splitViewController:collapseSecondaryViewController:ontoPrimaryViewController:": YES when the
    // delegate dealt with it (the secondary is let go), NO for the default.
    virtual bool splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(UXSplitViewController*,
                                                                                            UXViewController*,
                                                                                            UXViewController*) {
        return false;
    }
    // "splitViewController:separateSecondaryViewControllerFromPrimaryViewController:": the secondary to
    // show, or null for the default.
    virtual Ref<UXViewController> splitViewController_separateSecondaryViewControllerFromPrimaryViewController(
        UXSplitViewController*, UXViewController*) {
        return nullptr;
    }
};
