/*
 * Looks an image up by name in two steps, and answers whatever the second lookup gives when the
 * first finds none.
 */
#include "app/library/screen/FLLibraryScreenImages.h"

#include "app/library/screen/FLLibraryViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

Ref<UXImage> FLLibraryScreenImageNamed(std::string_view name) {
    if (Ref<UXImage> image = UXImage::imageNamed(name)) return image;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<FLLibraryViewController>()), nullptr);
}
