#pragma once
// The system-volume slider's "SPIHack": its thumb's image view, for a screen
// that draws its own thumb over it.

class UXImageView;
class UXSlider;

// "vx_thumbImageView": lays the slider out first when a layout is due, so the thumb stands where it shows; its
// last subview when that is an image view, else none.
UXImageView* vx_thumbImageView(UXSlider* slider);
