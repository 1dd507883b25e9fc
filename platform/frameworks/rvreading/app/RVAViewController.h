#pragma once
// The engine's view controller base: what its screens share, the coaching-tips
// button of their toolbars.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/ui/UXViewController.h"

class OBRegistry;
class UXBarButtonItem;

class RVAViewController : public UXViewController {
public:
    static Ref<RVAViewController> make() { return makeController<RVAViewController>(); }

    // A plain toolbar item titled with the localized "Tips" that sends the action to the target. Dispatched.
    Ref<UXBarButtonItem> toolbarButtonItemForCoachingTipsWithTarget_action(OBObject* target, OBSel action);  // "toolbarButtonItemForCoachingTipsWithTarget:action:"

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RVAViewController() = default;

private:
    Ref<OBObject> impl_toolbarButtonItemForCoachingTips(OBObject* target, OBSel action);
};
