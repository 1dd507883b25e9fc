/*
 * Keeps what was read of one question until the widget's reader converts it, and registers the
 * type. The setters for types that the header only forward-declares are defined here, as is the
 * test that decides whether a question counts as textual.
 */
#include "app/import/widgets/PFXReviewWidgetQuestion2.h"

#include "app/import/widgets/PFXReviewWidgetText2.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

OB_REGISTERS(PFXReviewWidgetQuestion2);

PFXReviewWidgetQuestion2::~PFXReviewWidgetQuestion2() = default;

void PFXReviewWidgetQuestion2::setTitle(Ref<PFXReviewWidgetText2> title) { _title = std::move(title); }
void PFXReviewWidgetQuestion2::setImageInfo(Ref<RVDImageInfo> image) { _imageInfo = std::move(image); }
void PFXReviewWidgetQuestion2::setNumberParagraphStyle(Ref<RVSStyle> style) { _numberParagraphStyle = std::move(style); }

// Only the first answer is looked at, so a question mixing texts and pictures takes the kind of
// its first. An empty list is reported and gives false, the same value as for pictures, so the
// result alone does not tell the two apart.
bool PFXReviewWidgetQuestion2::answersAreText() const {
    if (_answers.empty()) {
        OB_REPORT("-[PFXReviewWidgetQuestion2 answersAreText]", "PFXReviewWidget:: bad answer array");
        return false;
    }
    return dynamic_cast<const PFXReviewWidgetText2*>(_answers.front().get()) != nullptr;
}

void PFXReviewWidgetQuestion2::obRegister(OBRegistry& r) {
    r.def<PFXReviewWidgetQuestion2, OBObject>("PFXReviewWidgetQuestion2")
        .ivar("_type", &PFXReviewWidgetQuestion2::_type)
        .ivar("_contentRefPlacement", &PFXReviewWidgetQuestion2::_contentRefPlacement)
        .ivar("_title", &PFXReviewWidgetQuestion2::_title)
        .ivar("_imageInfo", &PFXReviewWidgetQuestion2::_imageInfo)
        .ivar("_numberParagraphStyle", &PFXReviewWidgetQuestion2::_numberParagraphStyle)
        .exposed("answersAreText", &PFXReviewWidgetQuestion2::answersAreText)
        .factory([] { return Ref<OBObject>(make()); });
}
