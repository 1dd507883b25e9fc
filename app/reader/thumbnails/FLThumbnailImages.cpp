/*
 * Finds an image by name among the app's resources and, failing that, in the bundle that holds
 * FLPageThumbnailView, the class whose bundle also serves the localized texts.
 */
#include "app/reader/thumbnails/FLThumbnailImages.h"

#include "app/reader/thumbnails/FLPageThumbnailView.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

Ref<UXImage> FLThumbnailImageNamed(std::string_view name) {
    if (Ref<UXImage> image = UXImage::imageNamed(name)) return image;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<FLPageThumbnailView>()), nullptr);
}

std::string FLThumbnailLocalizedString(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLPageThumbnailView>(), key);
}
