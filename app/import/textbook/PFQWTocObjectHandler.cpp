/*
 * Chooses the reader of an `object` by its type. Three types lead straight to reader classes
 * through a map, and the widget type leads to a class name to be looked up at run time.
 */
#include "app/import/textbook/PFQWTocObjectHandler.h"

#include "app/import/drawables/PFXGroup.h"
#include "app/import/drawables/PFXShapeWithText.h"
#include "app/import/textbook/PFQWTocConfigLocalToc.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(PFQWTocObjectHandler);

const PFXClassMapDelegatingReader::DelegateMap* PFQWTocObjectHandler::delegateMap() const {
    // A function-local static: built once, complete before any thread sees it.
    static const DelegateMap map = [] {
        // The keys are pointers, so the map needs xmlLess to compare their text. By address, a
        // type read from a document would not match these literals.
        DelegateMap readers(&PFXClassMapDelegatingReader::xmlLess);
        readers.emplace(BAD_CAST "application/x-folians+shape", &pfxReaderClass<PFXShapeWithText>);
        readers.emplace(BAD_CAST "application/x-folians+group", &pfxReaderClass<PFXGroup>);
        readers.emplace(BAD_CAST "application/x-folians+toc", &pfxReaderClass<PFQWTocConfigLocalToc>);
        return readers;
    }();
    return &map;
}

const char* PFQWTocObjectHandler::delegateClassNameForKey(std::string_view type) const {
    // The widget reader comes with a library above this one.
    static constexpr std::pair<std::string_view, const char*> kNamed[] = {
        {"application/x-folians+widget", "PFXWidgetObject"},
    };
    // A name, unlike the class references above, needs no link-time dependency on the widget
    // reader.
    return delegateClassNameForValue(kNamed, type);
}

void PFQWTocObjectHandler::obRegister(OBRegistry& r) {
    r.def<PFQWTocObjectHandler, PFXClassMapDelegatingReader>("PFQWTocObjectHandler").factory([] {
        return Ref<OBObject>(make());
    });
}
