/*
 * Shows one message in a label centred vertically in the view. Initialization creates and styles
 * the label, layout places it from the current bounds, and the title and colours are passed
 * straight to it, so the label must exist before either is set.
 */
#include "platform/ui/UXContentUnavailableView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"

OB_REGISTERS(UXContentUnavailableView);

namespace {
constexpr GFFloat margin = 20, titleHeight = 60;
}  // namespace

Ref<UXContentUnavailableView> UXContentUnavailableView::initWithFrame_title(GFRect frame, std::string title) {
    Ref<UXContentUnavailableView> view = makeWithFrame<UXContentUnavailableView>(frame);
    // Relies on makeWithFrame having run the initializer below, which creates the label.
    view->_titleLabel->setText(std::move(title));
    return view;
}

void UXContentUnavailableView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _titleLabel = UXLabel::make();
    _titleLabel->setFont(UXFont::systemFontOfSize(22));
    _titleLabel->setTextAlignment(UXTextAlignmentCenter);
    // Zero means no limit on the number of lines.
    _titleLabel->setNumberOfLines(0);
    addSubview(_titleLabel.get());
}

void UXContentUnavailableView::impl_layoutSubviews() {
    const GFRect b = bounds();
    // A 320-wide view gives a 280-wide label. Below 40 the subtraction would go negative, so the
    // width stops at 0.
    const GFFloat width = std::max<GFFloat>(0, b.size.width - 2 * margin);
    // In a view 480 high the label starts at (480 - 60) / 2 = 210. In one lower than 60 the origin
    // is negative, and the label sticks out equally above and below.
    _titleLabel->setFrame({{margin, (b.size.height - titleHeight) / 2}, {width, titleHeight}});
}

void UXContentUnavailableView::setColors(const Ref<UXColor>& foreground, const Ref<UXColor>& background) {
    setBackgroundColor(background);
    _titleLabel->setTextColor(foreground);
}

void UXContentUnavailableView::obRegister(OBRegistry& r) {
    r.def<UXContentUnavailableView, UXView>("_UXContentUnavailableView")
        .dispatched("initWithFrame:", &UXContentUnavailableView::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXContentUnavailableView::impl_layoutSubviews)
        .ivar("_titleLabel", &UXContentUnavailableView::_titleLabel);
}
