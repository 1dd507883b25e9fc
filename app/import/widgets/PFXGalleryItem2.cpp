/*
 * Defines the item's members that handle its image data and caption, whose types the header only
 * declares, and registers the item.
 */
#include "app/import/widgets/PFXGalleryItem2.h"

#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

OB_REGISTERS(PFXGalleryItem2);

PFXGalleryItem2::~PFXGalleryItem2() = default;

// The setters take over the reference passed in and drop the one held before; null clears the
// field.
void PFXGalleryItem2::setFullres(Ref<RVPData> data) { _fullres = std::move(data); }
void PFXGalleryItem2::setThumbnail(Ref<RVPData> data) { _thumbnail = std::move(data); }
void PFXGalleryItem2::setCaption(Ref<HXWPStorage> caption) { _caption = std::move(caption); }

void PFXGalleryItem2::obRegister(OBRegistry& r) {
    r.def<PFXGalleryItem2, OBObject>("PFXGalleryItem2")
        .ivar("_fullres", &PFXGalleryItem2::_fullres)
        .ivar("_thumbnail", &PFXGalleryItem2::_thumbnail)
        .ivar("_caption", &PFXGalleryItem2::_caption)
        .factory([] { return Ref<OBObject>(make()); });
}
