/*
 * Registers the picture answer as a subclass of the common answer, so that only the image is added
 * here, and keeps the image info given to it by the question's reader.
 */
#include "app/import/widgets/PFXReviewWidgetImageAnswer2.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

OB_REGISTERS(PFXReviewWidgetImageAnswer2);

PFXReviewWidgetImageAnswer2::~PFXReviewWidgetImageAnswer2() = default;

void PFXReviewWidgetImageAnswer2::setImageInfo(Ref<RVDImageInfo> image) { _imageInfo = std::move(image); }

void PFXReviewWidgetImageAnswer2::obRegister(OBRegistry& r) {
    r.def<PFXReviewWidgetImageAnswer2, PFXReviewWidgetAnswer2>("PFXReviewWidgetImageAnswer2")
        .ivar("_imageInfo", &PFXReviewWidgetImageAnswer2::_imageInfo)
        .factory([] { return Ref<OBObject>(make()); });
}
