#pragma once
// One gallery item as its part reads it: the full-resolution image data, its
// crop (in the stored image's pixels), the thumbnail, the caption and the
// image's accessibility texts. The gallery reader makes the engine's item of it.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <map>
#include <string>

class HXWPStorage;
class OBRegistry;
class RVPData;

class PFXGalleryItem2 : public OBObject {
public:
    static Ref<PFXGalleryItem2> make() { return adopt(new PFXGalleryItem2()); }
    ~PFXGalleryItem2() override;

    RVPData* fullres() const noexcept { return _fullres.get(); }
    void setFullres(Ref<RVPData> data);
    GFRect fullresCropRect() const noexcept { return _fullresCropRect; }
    void setFullresCropRect(GFRect crop) { _fullresCropRect = crop; }
    RVPData* thumbnail() const noexcept { return _thumbnail.get(); }
    void setThumbnail(Ref<RVPData> data);
    HXWPStorage* caption() const noexcept { return _caption.get(); }
    void setCaption(Ref<HXWPStorage> caption);
    const std::map<std::string, std::string>& accessibilityDescriptions() const noexcept { return _accessibilityDescriptions; }
    void setAccessibilityDescriptions(std::map<std::string, std::string> descriptions) {
        _accessibilityDescriptions = std::move(descriptions);
    }

    static void obRegister(OBRegistry&);

private:
    PFXGalleryItem2() = default;

    Ref<RVPData> _fullres;
    Ref<RVPData> _thumbnail;
    Ref<HXWPStorage> _caption;
    std::map<std::string, std::string> _accessibilityDescriptions;
    GFRect _fullresCropRect{};
};
