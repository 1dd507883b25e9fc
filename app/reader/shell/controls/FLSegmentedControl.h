#pragma once
// The readers' segmented control (directory switch, view modes): the toolkit's
// control, made from titles, images or nothing, that also hears whether its
// toolbar is the compact one and then takes the compact bar's height.

#include "platform/ui/UXSegmentedControl.h"

class FLSegmentedControl : public UXSegmentedControl {
public:
    static constexpr GFFloat miniBarHeight = 22;

    FLSegmentedControl() = default;
    // "initWithItems:": strings are titles, images images; other items make no segment.
    static Ref<FLSegmentedControl> makeWithItems(const std::vector<OBValue>& items);

    bool isInMiniBar() const noexcept { return _miniBar; }
    void VXToolbarUpdateForMiniBarState(bool miniBar);

    static void obRegister(OBRegistry&);

private:
    GFSize impl_sizeThatFits(GFSize size);

    bool _miniBar = false;
};
