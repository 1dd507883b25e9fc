#pragma once
// An inspector row that can be ticked: an image button at its leading edge
// (the row's picture, one per control state) and a checkmark while checked.
// Tapping the image button toggles the tick and sends the row's action.
// With the check box on the left, the image button itself is the check box (drawn
// empty or ticked unless images are given) and the accessory stays free, e.g. for
// a detail button.

#include "platform/core/OBSel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class OBRegistry;
class UXButton;
class UXImage;

class RVDCheckableTableViewCell : public UXTableViewCell {
public:
    static Ref<RVDCheckableTableViewCell> makeWithReuseIdentifier(std::string reuseIdentifier);
    // "initWithReuseIdentifier:showsCheckboxOnRight:"
    static Ref<RVDCheckableTableViewCell> makeWithReuseIdentifier_showsCheckboxOnRight(std::string reuseIdentifier, bool onRight);
    ~RVDCheckableTableViewCell() override;

    bool checked() const noexcept { return _checked; }  // "checked"
    bool showsCheckboxOnRight() const noexcept { return _checkboxOnRight; }
    void setChecked(bool on);                           // "setChecked:", dispatched
    void setImage_forState(Ref<UXImage> image, uint64_t state);  // "setImage:forState:", dispatched
    UXButton* imageButton() const noexcept { return mImageButton.get(); }
    // Sent to the target, or up the responder chain when it has none, once the image button toggled the tick.
    void setTarget_action(OBObject* target, OBSel action);

    static void obRegister(OBRegistry&);

protected:
    RVDCheckableTableViewCell() = default;

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_initWithReuseIdentifier_showsCheckboxOnRight(const std::string& reuseIdentifier, bool onRight);
    void impl_setChecked(bool on);
    void impl_setImage_forState(Ref<UXImage> image, uint64_t state);
    void impl_layoutSubviews();
    void imageButtonTapped(OBObject* sender);  // "p_imageButtonTapped:"

    Ref<UXButton> mImageButton;
    Weak<OBObject> _target;
    OBSel _action{};
    bool _checked = false;
    bool _checkboxOnRight = true;
};
