/*
 * Passes image data to the view's HXImageLayer as a block that opens it on demand, with a size
 * limit and a place to write the picture's native size. The layer does the decoding; the view
 * keeps only that size.
 */
#include "HXImageView.h"

#include "app/textbook/model/additions/HXImageLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

OB_REGISTERS(HXImageView);

Ref<HXImageView> HXImageView::make(GFRect frame) { return makeWithFrame<HXImageView>(frame); }

OBClass* HXImageView::layerClass() { return obClassOf<HXImageLayer>(); }

void HXImageView::setImageData_maxSize_setLayerBounds(RVPData* data, GFSize maxSize, bool setLayerBounds) {
    // With any other kind of layer the call does nothing, and nativeSize() keeps its earlier
    // value.
    auto* imageLayer = dynamic_cast<HXImageLayer*>(layer());
    if (!imageLayer) return;
    // A counted reference, copied into the block, keeps the data alive after the caller lets go of
    // it.
    Ref<RVPData> held(data);
    // The block opens the data only when the layer decodes; it holds the data, not the view.
    imageLayer->setImageProviderBlock_setLayerBounds_maxSize_outNativeSize(
        [held] { return RVDBitmapImageProvider::temporaryGFImageSourceForImageData(held.get()); }, setLayerBounds, maxSize,
        &mNativeSize);
}

void HXImageView::obRegister(OBRegistry& r) {
    using C = HXImageView;
    r.def<C, UXView>("HXImageView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("layerClass", &C::layerClass)
        .ivar("mNativeSize", &C::mNativeSize)
        .exposed("setImageData:maxSize:setLayerBounds:", &C::setImageData_maxSize_setLayerBounds)
        .exposed("nativeSize", &C::nativeSize);
}
