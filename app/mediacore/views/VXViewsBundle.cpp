/*
 * Looks a picture up in the main bundle first and in the library's bundle only when that finds
 * none.
 */
#include "app/mediacore/views/VXViewsBundle.h"

#include "app/mediacore/views/VXSkipBackButton.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXImage.h"

// The class merely serves to locate the bundle it belongs to.
OBBundle* vxViewsBundle() { return OBBundle::bundleForClass(obClassOf<VXSkipBackButton>()); }

Ref<UXImage> vxViewsImage(std::string_view name) {
    if (Ref<UXImage> own = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::mainBundle(), nullptr))
        return own;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, vxViewsBundle(), nullptr);
}
