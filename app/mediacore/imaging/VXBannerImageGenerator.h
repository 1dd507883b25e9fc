#pragma once
// Draws the diagonal corner banners that library cells lay over covers: a
// background image from the application's resources with a short white label
// set at 45 degrees across it, mirrored for right-to-left books. Every banner
// made is kept by key (text, background name, positioning), so each is drawn
// once; the table is used only on the generator's serial queue.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <map>
#include <string>

class GFAttributedString;
class OBDispatchQueue;
class OBRegistry;
class UXImage;
class UXTraitCollection;

// 1 draws the mirrored banner; any other value the normal one.
inline constexpr int32_t VXBannerPositioningMirrored = 1;

class VXBannerImageGenerator : public OBObject {
public:
    static Ref<VXBannerImageGenerator> make();
    ~VXBannerImageGenerator() override;

    Ref<UXImage> bannerWithBackgroundName_text_traitCollection(const std::string& name, const std::string& text,
                                                              UXTraitCollection* traits) {
        return bannerWithBackgroundName_text_positioning_traitCollection(name, text, 0, traits);
    }
    // The kept banner, or one drawn now from the main bundle's image of that name (and kept);
    // nil for a missing background or an empty text.
    Ref<UXImage> bannerWithBackgroundName_text_positioning_traitCollection(const std::string& name, const std::string& text,
                                                                          int32_t positioning, UXTraitCollection* traits);
    void clearCache();
    size_t cachedBannerCount();

    static Ref<UXImage> bannerWithBackgroundImage_text_traitCollection(UXImage* image, const std::string& text,
                                                                       UXTraitCollection* traits) {
        return bannerWithBackgroundImage_text_positioning_traitCollection(image, text, 0, traits);
    }
    // Draws a banner (on any thread); nothing is kept.
    static Ref<UXImage> bannerWithBackgroundImage_text_positioning_traitCollection(UXImage* image, const std::string& text,
                                                                                   int32_t positioning,
                                                                                   UXTraitCollection* traits);
    // 11.5 points with the phone flag, else 14.5, shrunk to fit the width less 4, never below 4.
    static GFFloat p_calculatedFontSizeForAttributedString_toFitWidth_usePhoneSize(const GFAttributedString& string,
                                                                                    GFFloat width, bool usePhoneSize);

    static void obRegister(OBRegistry&);

private:
    VXBannerImageGenerator();
    std::map<std::string, Ref<UXImage>> _banners;
    Ref<OBDispatchQueue> _dispatchQueue;
};
