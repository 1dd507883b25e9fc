/*
 * Registers the picture view with the runtime as an image view that adopts the page-layer view
 * protocol, making its view, border, canvas frame and visibility reachable by selector.
 */
#include "HXOverscrollImageView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXOverscrollImageView);

void HXOverscrollImageView::obRegister(OBRegistry& r) {
    using C = HXOverscrollImageView;
    r.def<C, UXImageView>("HXOverscrollImageView")
        .factory({})
        .adopts("HXPageLayerViewProvider")
        .ivar("_visible", &C::_visible)
        .exposed("view", &C::view)
        .exposed("borderView", &C::borderView)
        .exposed("canvasBoundsFrame", &C::canvasBoundsFrame)
        .exposed("visible", &C::visible)
        .exposed("setVisible:", &C::setVisible);
}
