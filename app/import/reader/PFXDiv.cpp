#include "app/import/reader/PFXDiv.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <array>
#include <utility>

OB_REGISTERS(PFXDiv);

const char* PFXDiv::delegateClassNameForWidgetType(std::string_view type) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 9> kDelegates{{
        {"caption", "PFXGalleryWidgetType"},
        {"gallery-item", "PFXGalleryWidgetType"},
        {"multiple-choice-question", "PFXReviewWidgetType"},
        {"associate-question", "PFXReviewWidgetType"},
        {"review-text", "PFXReviewWidgetType"},
        {"review-title", "PFXReviewWidgetType"},
        {"interactive-image-callout", "PFXInteractiveImageWidgetCalloutType"},
        {"interactive-image-view", "PFXInteractiveImageWidgetViewType"},
        {"style-info", "PFXWidgetStyleType"},
    }};
    return PFXClassMapDelegatingReader::delegateClassNameForValue(kDelegates, type);
}

Ref<PFXElementReader> PFXDiv::makeBlock() const { return PFXBlock::make(); }

bool PFXDiv::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    if (!entry) return false;
    const char* type = entry->xmlValueForAttribute("data-widget-object-type");
    // The widget readers come with the textbook's widgets; a program without them reads the part as a block.
    _delegate = PFXClassMapDelegatingReader::readerOfClassNamed(type ? widgetReaderClassNameForType(type) : nullptr);
    if (!_delegate) _delegate = makeBlock();
    return _delegate->mapStartElementWithState(state);
}

void PFXDiv::obRegister(OBRegistry& r) {
    r.def<PFXDiv, PFXElementReader>("PFXDiv").adopts("PFXElementReaderDelegate").factory([] {
        return Ref<OBObject>(make());
    });
}
