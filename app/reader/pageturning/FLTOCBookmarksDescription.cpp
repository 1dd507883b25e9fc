/*
 * Stacks two labels as one block in the middle of the view, measuring both texts for the current
 * width at every layout pass. The labels are made on first use, by a caller setting their text or
 * by the layout itself, so neither order needs special care. A text or font changed later takes
 * effect in the frames at the next layout pass.
 */
#include "FLTOCBookmarksDescription.h"

#include "UXLabel+FLTOCLabel.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXFont.h"

#include <cmath>

OB_REGISTERS(FLTOCBookmarksDescription);

Ref<UXLabel> FLTOCBookmarksDescription::makeLabel() {
    Ref<UXLabel> label = UXLabel::make();
    // Zero lifts the limit on lines, so the measured height decides how much text shows.
    label->setNumberOfLines(0);
    label->setTextAlignment(UXTextAlignmentCenter);
    label->setLineBreakMode(UXLineBreakByWordWrapping);
    return label;
}

UXLabel* FLTOCBookmarksDescription::titleLabel() {
    // The label is stored in the member before its raw pointer is passed on, so it has an owner
    // throughout the call.
    if (!_titleLabel) addSubview((_titleLabel = makeLabel()).get());
    return _titleLabel.get();
}

UXLabel* FLTOCBookmarksDescription::descriptionLabel() {
    if (!_descriptionLabel) addSubview((_descriptionLabel = makeLabel()).get());
    return _descriptionLabel.get();
}

void FLTOCBookmarksDescription::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFSize size = bounds().size;
    // Leaves the margin of 25 on each side that the frames below start from.
    const GFFloat width = size.width - 50;
    UXLabel* title = titleLabel();
    UXLabel* text = descriptionLabel();
    // The title is measured first, within a height of 200, because its result limits the height
    // offered to the description.
    const GFFloat titleHeight = std::ceil(flSizeForString_constrainedToSize_font_lineBreakMode(
                                              title->text(), {width, 200}, title->font().get(), GFLineBreakMode::WordWrapping)
                                              .height);
    const GFFloat textHeight = std::ceil(flSizeForString_constrainedToSize_font_lineBreakMode(
                                             text->text(), {width, size.height - titleHeight}, text->font().get(),
                                             GFLineBreakMode::WordWrapping)
                                             .height);
    const GFFloat gap = PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad ? 11 : 15;
    // In a view 400 high, a title of 24, a gap of 15 and a text of 61 make a block of 100: the
    // title starts at 150 and the description at 189. Rounding keeps both on whole points.
    const GFFloat y = std::round((size.height - (titleHeight + gap + textHeight)) * 0.5);
    title->setFrame({{25, y}, {width, titleHeight}});
    text->setFrame({{25, y + titleHeight + gap}, {width, textHeight}});
}

void FLTOCBookmarksDescription::obRegister(OBRegistry& r) {
    using C = FLTOCBookmarksDescription;
    r.def<C, UXView>("FLTOCBookmarksDescription")
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .exposed("titleLabel", &C::titleLabel)
        .exposed("descriptionLabel", &C::descriptionLabel);
}
