/*
 * Chooses what reads a textbook `div`: the type string is looked up in a fixed table of reader
 * class names, and makeBlock supplies the block reader. Readers are named by strings, so this code
 * does not include their classes.
 */
#include "app/import/textbook/PFQWDiv.h"

#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/textbook/PFQWBlock.h"
#include "platform/core/OBRegistry.h"

#include <utility>

OB_REGISTERS(PFQWDiv);

const char* PFQWDiv::delegateClassNameForType(std::string_view type) {
    // Several types may share one reader: "caption" and "gallery-item" both name
    // PFQWDualGalleryWidgetType. A class name here has to match the name its reader is found by.
    static constexpr std::pair<std::string_view, const char*> kDelegates[] = {
        {"caption", "PFQWDualGalleryWidgetType"},
        {"gallery-item", "PFQWDualGalleryWidgetType"},
        {"multiple-choice-question", "PFQWDualReviewWidgetType"},
        {"associate-question", "PFQWDualReviewWidgetType"},
        {"review-text", "PFQWDualReviewWidgetType"},
        {"review-title", "PFQWDualReviewWidgetType"},
        {"interactive-image-callout", "PFQWDualVisualDictionaryWidgetCalloutType"},
        {"interactive-image-view", "PFQWDualVisualDictionaryWidgetViewType"},
        {"style-info", "PFQWDualWidgetStyleWidgetType"},
    };
    return PFXClassMapDelegatingReader::delegateClassNameForValue(kDelegates, type);
}

Ref<PFXElementReader> PFQWDiv::makeBlock() const { return PFQWBlock::make(); }

void PFQWDiv::obRegister(OBRegistry& r) {
    r.def<PFQWDiv, PFXDiv>("PFQWDiv").factory([] { return Ref<OBObject>(make()); });
}
