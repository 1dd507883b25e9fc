#pragma once
// A container that shows one of several child controllers at a time, chosen
// by index, swapping them through the transition queue.

#include "app/mediacore/controllers/VXViewController.h"

#include <cstdint>
#include <limits>
#include <vector>

class VXSegmentedViewController : public VXViewController {
public:
    using Controllers = std::vector<Ref<UXViewController>>;
    // The index of no segment.
    static constexpr int64_t noSelection = std::numeric_limits<int64_t>::max();

    VXSegmentedViewController() = default;
    static Ref<VXSegmentedViewController> make() { return makeController<VXSegmentedViewController>(); }

    const Controllers& viewControllers() const noexcept { return _viewControllers; }
    // Adopts the new controllers, lets go of those that left, and shows the first one.
    void setViewControllers(Controllers controllers);
    int64_t selectedIndex() const noexcept { return _selectedIndex; }
    void setSelectedIndex(int64_t index) { setSelectedIndex_animated(index, false); }
    void setSelectedIndex_animated(int64_t index, bool animated);
    // An index outside the list selects nothing and changes nothing.
    void setSelectedIndex_withTransition(int64_t index, VXViewControllerTransition* transition);
    UXViewController* selectedViewController() const { return viewControllerAtIndex(_selectedIndex); }
    // Nil for an index outside the list.
    UXViewController* viewControllerAtIndex(int64_t index) const;
    VXViewControllerTransition* defaultTransition() const noexcept { return _defaultTransition.get(); }
    void setDefaultTransition(VXViewControllerTransition* transition) { _defaultTransition = Ref(transition); }
    UXView* contentView() const noexcept { return _contentView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initCommon();
    void impl_releaseViews();
    void impl_loadView();
    void impl_setEditing(bool on, bool animated);
    uint64_t impl_supportedInterfaceOrientations();
    bool holds(const Controllers& list, const UXViewController* controller) const;
    void showInContentView(UXViewController* controller);

    Controllers _viewControllers;
    int64_t _selectedIndex = noSelection;
    Ref<VXViewControllerTransition> _defaultTransition;
    Ref<UXView> _contentView;
};
