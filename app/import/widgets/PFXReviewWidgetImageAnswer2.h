/*
 * Adds a single image reference to the common answer, whose weight, target region and texts are
 * inherited; users holding the base type recognise a picture by dynamic_cast and must allow for a
 * null image.
 */
#pragma once
// A review answer that is a picture.

#include "app/import/widgets/PFXReviewWidgetAnswer2.h"

#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

class PFXReviewWidgetImageAnswer2 : public PFXReviewWidgetAnswer2 {
public:
    static Ref<PFXReviewWidgetImageAnswer2> make() { return adopt(new PFXReviewWidgetImageAnswer2()); }
    ~PFXReviewWidgetImageAnswer2() override;

    RVDImageInfo* imageInfo() const noexcept { return _imageInfo.get(); }
    void setImageInfo(Ref<RVDImageInfo> image);

    static void obRegister(OBRegistry&);

private:
    PFXReviewWidgetImageAnswer2() = default;

    Ref<RVDImageInfo> _imageInfo;
};
