#include "app/import/textbook/PFQWObject.h"

#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"

#include <utility>

OB_REGISTERS(PFQWObject);

const char* PFQWObject::delegateClassNameForType(std::string_view type) {
    static constexpr std::pair<std::string_view, const char*> kDelegates[] = {
        {"application/x-folians+widget", "PFQWWidgetObject"},
        {"application/x-folians+shape", "PFQWDualShapeWithText"},
        {"application/x-folians+group", "PFQWDualGroup"},
        {"application/x-folians+anchored", "PFQWAnchoredDrawable"},
        {"application/x-folians+anchoredgutter", "PFQWGutter"},
        {"application/x-folians+anchorednormal", "PFQWNormal"},
        {"application/x-folians+flowhead", "PFQWFlowInfo"},
    };
    return PFXClassMapDelegatingReader::delegateClassNameForValue(kDelegates, type);
}

bool PFQWObject::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    if (!entry) return false;
    const char* type = entry->xmlValueForAttribute("type");
    _delegate = PFXClassMapDelegatingReader::readerOfClassNamed(type ? delegateClassNameForType(type) : nullptr);
    if (!_delegate) _delegate = PFXFallthroughReader::make();
    return _delegate->mapStartElementWithState(state);
}

void PFQWObject::obRegister(OBRegistry& r) {
    r.def<PFQWObject, PFXElementReader>("PFQWObject").adopts("PFXElementReaderDelegate").factory([] {
        return Ref<OBObject>(make());
    });
}
