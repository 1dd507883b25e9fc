#include "UXVolumeSlider+SPIHack.h"

#include "platform/ui/UXImageView.h"
#include "platform/ui/UXSlider.h"

UXImageView* vx_thumbImageView(UXSlider* slider) {
    if (!slider) return nullptr;
    // A slider not laid out yet has its thumb nowhere: a layout that is due comes first.
    slider->layoutIfNeeded();
    const auto& subviews = slider->subviews();
    return subviews.empty() ? nullptr : dynamic_cast<UXImageView*>(subviews.back().get());
}
