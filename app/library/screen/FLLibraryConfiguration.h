#pragma once
// The library screen's layout configuration: the series control's least
// width by display, neutral toolbar answers for the books views, and a bottom
// layout guide the screen freezes while it is off screen (so a books view
// laid out behind another screen keeps its insets).

#include "app/library/screen/FLLibraryToolbarConfiguring.h"
#include "app/mediacore/configuration/VXConfiguration.h"

#include <functional>

class UXViewController;

class FLLibraryConfiguration : public VXConfiguration, public FLLibraryToolbarConfiguring {
public:
    // Both are required: a missing one is reported and answers none.
    static Ref<FLLibraryConfiguration> initWithContext_isSearchingBlock(UXViewController* context, std::function<bool()> isSearching);

    GFFloat minSeriesSegmentedControlWidth();
    VXConfigurationPredicate* isSearchingPredicate() const noexcept { return _isSearchingPredicate.get(); }
    UXViewController* context() const { return _context.lock().get(); }

    GFFloat topLayoutGuide() override { return 0; }
    GFFloat searchBarTopLayoutGuide() override { return 0; }
    GFFloat bottomOfToolbar() override { return 0; }
    GFFloat embeddedHeaderHeight() override { return 0; }
    GFFloat embeddedHeaderDistanceUnfurled() override { return 0; }
    GFRect mainToolbarFrame() override { return GFRectZero; }
    GFFloat bottomLayoutGuide() override;
    void lockBottomLayoutGuide();
    // The lock ends on the main queue's next turn, not inside the appearance callback.
    void unlockBottomLayoutGuide();
    bool lockedBottomLayoutGuideState() const noexcept { return _lockedBottomLayoutGuideState; }

    static void obRegister(OBRegistry&);

private:
    FLLibraryConfiguration() = default;
    [[noreturn]] static void impl_plainInit(OBObject* self);
    void _setupPhone();
    void _setupPad();
    void _setupDefault() {}

    Weak<UXViewController> _context;
    Ref<VXConfigurationPredicate> _isSearchingPredicate;
    bool _lockedBottomLayoutGuideState = false;
    GFFloat _lockedBottomLayoutGuideValue = 0;
};
