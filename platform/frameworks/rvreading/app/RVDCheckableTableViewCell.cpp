#include "RVDCheckableTableViewCell.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"

OB_REGISTERS(RVDCheckableTableViewCell);

namespace {
constexpr GFFloat kImageSide = 44;
}

Ref<RVDCheckableTableViewCell> RVDCheckableTableViewCell::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<RVDCheckableTableViewCell> cell = adopt(new RVDCheckableTableViewCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(reuseIdentifier));
    return cell;
}

RVDCheckableTableViewCell::~RVDCheckableTableViewCell() = default;

void RVDCheckableTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    mImageButton = UXButton::buttonWithType(UXButtonTypeCustom);
    mImageButton->addTarget_action_forControlEvents(this, obSel("p_imageButtonTapped:"), UXControlEventTouchUpInside);
    contentView()->addSubview(mImageButton.get());
}

void RVDCheckableTableViewCell::setChecked(bool on) {
    static const OBSel sel = obSel("setChecked:");
    obSend<void>(this, sel, on);
}

void RVDCheckableTableViewCell::impl_setChecked(bool on) {
    _checked = on;
    setAccessoryType(on ? UXTableViewCellAccessoryCheckmark : UXTableViewCellAccessoryNone);
    if (mImageButton) mImageButton->setSelected(on);
}

void RVDCheckableTableViewCell::setImage_forState(Ref<UXImage> image, uint64_t state) {
    static const OBSel sel = obSel("setImage:forState:");
    obSend<void>(this, sel, static_cast<OBObject*>(image.get()), state);
}

void RVDCheckableTableViewCell::impl_setImage_forState(Ref<UXImage> image, uint64_t state) {
    if (mImageButton) mImageButton->setImage_forState(std::move(image), state);
    setNeedsLayout();
}

void RVDCheckableTableViewCell::setTarget_action(OBObject* target, OBSel action) {
    _target = Weak<OBObject>(target);
    _action = action;
}

void RVDCheckableTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("layoutSubviews"));
    if (!mImageButton) return;
    const GFRect content = contentView()->bounds();
    const GFFloat side = std::min(kImageSide, content.size.height);
    mImageButton->setFrame({{margin, (content.size.height - side) / 2}, {side, side}});
    if (UXLabel* label = textLabel()) {
        const GFFloat x = margin + side + margin / 2;
        label->setFrame({{x, 0}, {std::max<GFFloat>(0, content.size.width - x - margin), content.size.height}});
    }
}

void RVDCheckableTableViewCell::imageButtonTapped(OBObject*) {
    setChecked(!_checked);
    if (_action.name().empty()) return;
    Ref<OBObject> target = _target.lock();
    if (target && obRespondsToSelector(target.get(), _action)) obSend<void>(target.get(), _action, static_cast<OBObject*>(this));
    else if (UXApplication* app = UXApplication::sharedApplication()) app->sendAction_to_from_forEvent(_action, nullptr, this, nullptr);
}

void RVDCheckableTableViewCell::obRegister(OBRegistry& r) {
    r.def<RVDCheckableTableViewCell, UXTableViewCell>("RVDCheckableTableViewCell")
        .factory([] { return Ref<OBObject>(RVDCheckableTableViewCell::makeWithReuseIdentifier({})); })
        .ivar("mImageButton", &RVDCheckableTableViewCell::mImageButton)
        .exposed("checked", &RVDCheckableTableViewCell::checked)
        .dispatched("setChecked:", &RVDCheckableTableViewCell::impl_setChecked)
        .function("setImage:forState:", +[](OBObject* self, OBSel, OBObject* image, uint64_t state) {
            static_cast<RVDCheckableTableViewCell*>(self)->impl_setImage_forState(Ref<UXImage>(dynamic_cast<UXImage*>(image)), state);
        })
        .exposed("p_imageButtonTapped:", &RVDCheckableTableViewCell::imageButtonTapped)
        .dispatched("initWithStyle:reuseIdentifier:", &RVDCheckableTableViewCell::impl_initWithStyle)
        .dispatched("layoutSubviews", &RVDCheckableTableViewCell::impl_layoutSubviews);
}
