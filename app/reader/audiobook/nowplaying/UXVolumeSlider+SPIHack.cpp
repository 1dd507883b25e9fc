#include "UXVolumeSlider+SPIHack.h"

#include "platform/ui/UXImageView.h"
#include "platform/ui/UXSlider.h"

UXImageView* vx_thumbImageView(UXSlider* slider) {
    if (!slider) return nullptr;
    if (slider->subviews().empty()) slider->layoutIfNeeded();
    const auto& subviews = slider->subviews();
    return subviews.empty() ? nullptr : dynamic_cast<UXImageView*>(subviews.back().get());
}
