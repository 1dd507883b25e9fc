#pragma once
// A view whose layer shows a picture from image data decoded no larger than a
// given size; it keeps the pixel size of the picture it was last given.

#include "platform/ui/UXView.h"

class OBRegistry;
class RVPData;

class HXImageView : public UXView {
public:
    static Ref<HXImageView> make(GFRect frame = GFRectZero);
    static OBClass* layerClass();  // "layerClass": HXImageLayer

    // "setImageData:maxSize:setLayerBounds:"
    void setImageData_maxSize_setLayerBounds(RVPData* data, GFSize maxSize, bool setLayerBounds);
    GFSize nativeSize() const noexcept { return mNativeSize; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXImageView() = default;

private:
    GFSize mNativeSize{};
};
