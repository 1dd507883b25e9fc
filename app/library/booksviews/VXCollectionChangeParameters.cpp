/*
 * Holds what the animation needs to know about one book, as plain strong references that callers
 * fill in through the setters. No field is required: the image view and the description both allow
 * for missing ones. The image view is derived from the image on demand and then kept.
 */
#include "app/library/booksviews/VXCollectionChangeParameters.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXView.h"

#include <cstdio>

OB_REGISTERS(VXCollectionChangeParameters);

VXCollectionChangeParameters::VXCollectionChangeParameters() = default;
// Defined here, where the types of the held references are complete; the header only declares them
// by name.
VXCollectionChangeParameters::~VXCollectionChangeParameters() = default;

Ref<VXCollectionChangeParameters> VXCollectionChangeParameters::make() { return adopt(new VXCollectionChangeParameters()); }

void VXCollectionChangeParameters::setImage(Ref<UXImage> image) { _image = std::move(image); }
void VXCollectionChangeParameters::setPrimaryView(Ref<UXView> view) { _primaryView = std::move(view); }
void VXCollectionChangeParameters::setSecondaryViews(std::vector<Ref<UXView>> views) { _secondaryViews = std::move(views); }
void VXCollectionChangeParameters::setIndexPath(Ref<OBIndexPath> indexPath) { _indexPath = std::move(indexPath); }

UXImageView* VXCollectionChangeParameters::imageView() {
    // Once made, the view is kept and returned on each later call, and setImage does not touch it.
    // The image therefore has to be set before the first call. A call made with no image stores
    // nothing, so a later one can still make the view.
    if (!_imageView && _image) _imageView = UXImageView::makeWithImage(_image);
    return _imageView.get();
}

std::string VXCollectionChangeParameters::description() const {
    // The rectangle is read from the primary view at the time of the call, and is zero when there
    // is none.
    const GFRect f = _primaryView ? _primaryView->frame() : GFRectZero;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    char rect[160];
    // A frame at 10,20 sized 100 by 150 prints as [origin:[10.0,20.0], size:[100.0,150.0]]. Very
    // large values are cut at the buffer's size, not written past it.
    std::snprintf(rect, sizeof rect, "[origin:[%0.1f,%0.1f], size:[%0.1f,%0.1f]]", f.origin.x, f.origin.y, f.size.width, f.size.height);
    return "<VXCollectionChangeParameters: " + std::string(address) + "> {_image:[" + (_image ? _image->description() : "(null)") +
           "]; _rect:" + rect + "; _indexPath:[" + (_indexPath ? _indexPath->description() : "(null)") + "]}";
}

// The secondary views and the made image view are not registered as instance variables, and the
// secondary views have no accessor by name either.
void VXCollectionChangeParameters::obRegister(OBRegistry& r) {
    using C = VXCollectionChangeParameters;
    r.def<C, OBObject>("VXCollectionChangeParameters")
        .ivar("_image", &C::_image)
        .ivar("_primaryView", &C::_primaryView)
        .ivar("_indexPath", &C::_indexPath)
        .exposed("image", &C::image)
        .exposed("setImage:", &C::setImage)
        .exposed("primaryView", &C::primaryView)
        .exposed("setPrimaryView:", &C::setPrimaryView)
        .exposed("indexPath", &C::indexPath)
        .exposed("setIndexPath:", &C::setIndexPath)
        .exposed("imageView", &C::imageView);
}
