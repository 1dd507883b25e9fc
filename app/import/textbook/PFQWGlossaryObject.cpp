/*
 * Chooses the reader for an object element in a glossary from its type, through one table of
 * classes linked here and one of class names.
 */
#include "app/import/textbook/PFQWGlossaryObject.h"

#include "app/import/drawables/PFXGroup.h"
#include "app/import/drawables/PFXShapeWithText.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(PFQWGlossaryObject);

const PFXClassMapDelegatingReader::DelegateMap* PFQWGlossaryObject::delegateMap() const {
    // A function-local static: built once, complete before any thread sees it.
    static const DelegateMap map = [] {
        // Keys are compared by content, because the type looked up comes from another buffer than
        // these literals.
        DelegateMap readers(&PFXClassMapDelegatingReader::xmlLess);
        readers.emplace(BAD_CAST "application/x-folians+shape", &pfxReaderClass<PFXShapeWithText>);
        readers.emplace(BAD_CAST "application/x-folians+group", &pfxReaderClass<PFXGroup>);
        return readers;
    }();
    return &map;
}

const char* PFQWGlossaryObject::delegateClassNameForKey(std::string_view type) const {
    // The widget reader comes with a library above this one.
    static constexpr std::pair<std::string_view, const char*> kNamed[] = {
        {"application/x-folians+widget", "PFXWidgetObject"},
    };
    // Only a class name is returned, so no symbol of the widget reader is needed here.
    return delegateClassNameForValue(kNamed, type);
}

void PFQWGlossaryObject::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryObject, PFXClassMapDelegatingReader>("PFQWGlossaryObject").factory([] {
        return Ref<OBObject>(make());
    });
}
