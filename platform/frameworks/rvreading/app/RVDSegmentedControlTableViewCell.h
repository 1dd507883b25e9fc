#pragma once
// An inspector row holding one engine segmented control across its content,
// after the row's text when it has some.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class OBRegistry;
class RVKSegmentedControl;

class RVDSegmentedControlTableViewCell : public UXTableViewCell {
public:
    static Ref<RVDSegmentedControlTableViewCell> makeWithReuseIdentifier(std::string reuseIdentifier);
    ~RVDSegmentedControlTableViewCell() override;

    RVKSegmentedControl* segmentedControl() const noexcept { return _control.get(); }  // "segmentedControl"
    // Replaces the control shown; none leaves the row empty.
    void setSegmentedControl(Ref<RVKSegmentedControl> control);  // "setSegmentedControl:"

    static void obRegister(OBRegistry&);

protected:
    RVDSegmentedControlTableViewCell() = default;

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();

    Ref<RVKSegmentedControl> _control;
};
