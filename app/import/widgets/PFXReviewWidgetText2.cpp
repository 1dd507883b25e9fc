/*
 * Registers the text type that serves both as a question's title and as a text answer. Deriving it
 * from the common answer lets one attribute mapper fill either use, with the title flag telling
 * them apart.
 */
#include "app/import/widgets/PFXReviewWidgetText2.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(PFXReviewWidgetText2);

PFXReviewWidgetText2::~PFXReviewWidgetText2() = default;

void PFXReviewWidgetText2::setTextStorage(Ref<RVWPStorage> storage) { _textStorage = std::move(storage); }

void PFXReviewWidgetText2::obRegister(OBRegistry& r) {
    r.def<PFXReviewWidgetText2, PFXReviewWidgetAnswer2>("PFXReviewWidgetText2")
        .ivar("_isTitle", &PFXReviewWidgetText2::_isTitle)
        .ivar("_textStorage", &PFXReviewWidgetText2::_textStorage)
        .ivar("_textGeometry", &PFXReviewWidgetText2::_textGeometry)
        .factory([] { return Ref<OBObject>(make()); });
}
