/*
 * Holds one answer and turns its loosely typed content into text or a picture on request. The
 * content object and the name of its type are set separately, and a typed getter gives a result
 * only when the name and the object's real class agree. The registration at the end offers the
 * same accessors by selector name.
 */
#include "app/textbook/widgets/review/HXWReviewChoice.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <cmath>

OB_REGISTERS(HXWReviewChoice);

HXWReviewChoice::~HXWReviewChoice() = default;

// Positive infinity would otherwise pass isRight(), so it is stored as 0, as is NaN. A finite
// negative weight is kept and is simply not right.
void HXWReviewChoice::setFraction(double fraction) { _fraction = std::isfinite(fraction) ? fraction : 0; }

void HXWReviewChoice::setTargetRegion(Ref<RVDBezierPath> region) { _targetRegion = std::move(region); }

void HXWReviewChoice::setContent(Ref<OBObject> content) {
    // The test is on the object's class and not on _contentType, so the two setters may run in
    // either order. The space goes into the caller's own storage, before the move below empties
    // the parameter. Null content fails the cast and is stored as null.
    if (auto* storage = dynamic_cast<RVWPStorage*>(content.get()); storage && storage->length() == 0)
        storage->replaceCharactersInRange_withString({0, 0}, " ");
    _content = std::move(content);
}

RVWPStorage* HXWReviewChoice::contentStorage() const {
    return _contentType == HXWReviewContentTypeStorage ? dynamic_cast<RVWPStorage*>(_content.get()) : nullptr;
}

Ref<RVUImage> HXWReviewChoice::contentImage() const {
    // The name must match exactly, and the object must also be of that class. The picture is asked
    // for on each call, since nothing is kept here.
    auto* data = _contentType == HXWReviewContentTypeData ? dynamic_cast<RVPData*>(_content.get()) : nullptr;
    return data ? RVDBitmapImageProvider::RVUImageForImageData(data) : nullptr;
}

void HXWReviewChoice::obRegister(OBRegistry& r) {
    using C = HXWReviewChoice;
    r.def<C, OBObject>("HXWReviewChoice")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("fraction", &C::fraction)
        .exposed("setFraction:", &C::setFraction)
        .exposed("placardPlacement", &C::placardPlacement)
        .exposed("setPlacardPlacement:", &C::setPlacardPlacement)
        .exposed("targetRegion", &C::targetRegion)
        .exposed("setTargetRegion:", &C::setTargetRegion)
        .exposed("content", &C::content)
        .exposed("setContent:", &C::setContent)
        .exposed("contentType", &C::contentType)
        .exposed("setContentType:", &C::setContentType)
        .exposed("accessibilityDescription", &C::accessibilityDescription)
        .exposed("setAccessibilityDescription:", &C::setAccessibilityDescription)
        .exposed("targetAccesibilityDescription", &C::targetAccesibilityDescription)
        .exposed("setTargetAccesibilityDescription:", &C::setTargetAccesibilityDescription)
        .exposed("contentStorage", &C::contentStorage)
        .exposed("contentImage", &C::contentImage);
}
