/*
 * Looks up pictures and texts for the books views, trying the main bundle first for pictures.
 */
#include "app/library/booksviews/FLBooksViewsBundle.h"

#include "app/library/booksviews/FLHXShadowView.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXImage.h"

// The bundle is found through FLHXShadowView, so moving that class to another library also moves
// where pictures and strings are looked up.
OBBundle* flBooksViewsBundle() { return OBBundle::bundleForClass(obClassOf<FLHXShadowView>()); }

Ref<UXImage> flBooksViewsImage(std::string_view name, UXTraitCollection* traits) {
    if (Ref<UXImage> own = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::mainBundle(), traits))
        return own;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, flBooksViewsBundle(), traits);
}

std::string flBooksViewsString(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLHXShadowView>(), key);
}
