/*
 * Picks a reader for the current element and passes the start call on to it. The candidates are
 * tried in a fixed order: the subclass's map, then a class looked up by name at run time, then the
 * fall-through class. The chosen reader is held as the delegate for the rest of the element.
 */
#include "app/import/reader/PFXClassMapDelegatingReader.h"

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXClassMapDelegatingReader);

bool PFXClassMapDelegatingReader::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    const char* key = entry && keyXmlAttributeName() ? entry->xmlValueForAttribute(keyXmlAttributeName()) : nullptr;
    if (const DelegateMap* map = delegateMap(); key && map) {
        // Finds equal text at different addresses only if the subclass builds its map with a
        // comparator such as xmlLess.
        auto found = map->find(BAD_CAST key);
        if (found != map->end() && found->second) _delegate = found->second();
    }
    if (!_delegate && key) _delegate = readerOfClassNamed(delegateClassNameForKey(key));
    // Also reached directly when the element lacks the key attribute.
    if (!_delegate && fallThroughClass()) _delegate = fallThroughClass()();
    return _delegate ? _delegate->mapStartElementWithState(state) : false;
}

const char* PFXClassMapDelegatingReader::delegateClassNameForValue(NamedDelegates delegates, std::string_view value) {
    for (const auto& [key, name] : delegates)
        if (key == value) return name;
    return nullptr;
}

Ref<PFXElementReader> PFXClassMapDelegatingReader::readerOfClassNamed(const char* name) {
    OBClass* cls = name ? obClassNamed(name) : nullptr;
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    // A null name, an unregistered class and an object that is not an element reader all end as
    // null, which lets the caller go on to its fall-through.
    return Ref<PFXElementReader>(dynamic_cast<PFXElementReader*>(made.get()));
}

void PFXClassMapDelegatingReader::obRegister(OBRegistry& r) {
    r.def<PFXClassMapDelegatingReader, PFXElementReader>("PFXClassMapDelegatingReader")
        .adopts("PFXElementReaderDelegate")
        .factory(nullptr);
}
