#pragma once
// The kit's base view controller: a theme handed down the controller tree, a
// visibility and a rotating flag, and a serial queue of child transitions
// through which a container swaps one child for another, one at a time.

#include "app/mediacore/controllers/VXTransitionParent.h"
#include "app/mediacore/controllers/VXViewControllerTransition.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/ui/UXViewController.h"

#include <vector>


class VXViewController : public UXViewController, public VXTransitionParent {
public:
    static Ref<VXViewController> make() { return makeController<VXViewController>(); }
    ~VXViewController() override;

    // Dispatched hooks for subclasses; empty here. releaseViews runs from viewDidUnload.
    void initCommon();
    void releaseViews();
    // Dispatched: releaseViews, then the base's.
    void viewDidUnload();

    VXTheme* theme() const noexcept { return _theme.get(); }
    // "theme" as the theme category and key-value readers ask for it.
    Ref<OBObject> themeObject() const { return _theme; }
    // Stores a theme that is not equal to the current one and tells the subtree.
    void setTheme(VXTheme* theme);
    bool isVisible() const noexcept { return _visible; }
    void setVisible(bool on) { _visible = on; }
    bool isRotating() const noexcept { return _rotating; }
    VXViewControllerTransition* transitionItem() const noexcept { return _transitionItem.get(); }
    void setTransitionItem(VXViewControllerTransition* transition) { _transitionItem = Ref(transition); }
    const std::vector<Ref<VXViewControllerTransition>>& pendingTransitions() const noexcept { return _pendingTransitions; }
    VXViewControllerTransition* currentTransition() const noexcept { return _currentTransition.get(); }
    bool definesTransitionContext() const noexcept { return false; }

    // Queues a swap from one child to another (a copy of the transition, or an unanimated
    // one for none) and answers the queued copy. The incoming controller is required, and
    // the two must differ.
    Ref<VXViewControllerTransition> transitionFromViewController_toViewController_transition_reverse(
        UXViewController* from, UXViewController* to, VXViewControllerTransition* transition, bool reverse);
    Ref<VXViewControllerTransition> _transitionFromViewController_toViewController_transition_reverse(
        UXViewController* from, UXViewController* to, VXViewControllerTransition* transition, bool reverse);
    void addTransition(VXViewControllerTransition* transition);
    // Dispatched: checks the outgoing controller, adopts the incoming one and begins.
    void fireTransition(VXViewControllerTransition* transition);
    void processPendingTransitions();

    // The parent side of a transition; dispatched so subclasses override and call up.
    bool shouldPerformChildTransition(VXTransition* transition) override;
    void childTransitionWillStart(VXTransition* transition) override;
    void childTransitionDidStart(VXTransition* transition) override;
    void childTransitionDidComplete_finished(VXTransition* transition, bool finished) override;

    static void obRegister(OBRegistry&);

    VXViewController() = default;

protected:

    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewWillAppear(bool animated);
    void impl_viewDidDisappear(bool animated);
    bool impl_shouldAutorotate();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_fireTransition(VXViewControllerTransition* transition);
    bool impl_shouldPerformChildTransition(VXTransition*) { return true; }
    void impl_childTransitionStep(VXTransition*) {}
    void impl_childTransitionDidComplete(VXTransition* transition, bool finished);
    void impl_hook() {}
    void impl_viewDidUnload();

private:
    Ref<VXTheme> _theme;
    bool _visible = false;
    bool _rotating = false;
    Ref<VXViewControllerTransition> _transitionItem;
    std::vector<Ref<VXViewControllerTransition>> _pendingTransitions;
    Ref<VXViewControllerTransition> _currentTransition;
};
