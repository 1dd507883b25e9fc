/*
 * Looks the image up in the bundle that holds DXAnnotationHTMLGenerator and encodes its pixels as
 * PNG. A missing bundle, image, pixel data or encoding passes on as null or empty, so the answer
 * is then an empty string.
 */
#include "app/reader/sharing/UXImage+Base64.h"

#include "app/reader/sharing/DXAnnotationHTMLGenerator.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

std::string base64ImageNamed(std::string_view name) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXAnnotationHTMLGenerator>());
    Ref<UXImage> image = bundle ? UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, bundle, nullptr) : nullptr;
    Ref<GFImage> pixels = image ? image->gfImage() : nullptr;
    OBData png = pixels ? pixels->pngData() : OBData();
    return png.length() ? "data:image/png;base64," + png.base64EncodedString() : std::string();
}
