#pragma once
// An inspector row holding two engine segmented controls side by side, each
// taking half the content less the gap between them.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class OBRegistry;
class RVKSegmentedControl;

class RVDDoubleSegmentedControlTableViewCell : public UXTableViewCell {
public:
    static Ref<RVDDoubleSegmentedControlTableViewCell> makeWithReuseIdentifier(std::string reuseIdentifier);
    ~RVDDoubleSegmentedControlTableViewCell() override;

    RVKSegmentedControl* leftSegmentedControl() const noexcept { return _left.get(); }    // "leftSegmentedControl"
    RVKSegmentedControl* rightSegmentedControl() const noexcept { return _right.get(); }  // "rightSegmentedControl"
    void setLeftSegmentedControl(Ref<RVKSegmentedControl> control);   // "setLeftSegmentedControl:"
    void setRightSegmentedControl(Ref<RVKSegmentedControl> control);  // "setRightSegmentedControl:"

    static void obRegister(OBRegistry&);

protected:
    RVDDoubleSegmentedControlTableViewCell() = default;

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    void replace(Ref<RVKSegmentedControl>& slot, Ref<RVKSegmentedControl> control);

    Ref<RVKSegmentedControl> _left, _right;
};
