#pragma once
// A place the navigator can take the reader to that is a glossary entry rather than a content node: its
// glossary entry is set and its content node is none.

#include "app/textbook/model/HXModelNavigableAnchor.h"

class HXModelGlossaryEntry;

class HXModelGlossaryEntryAnchor : public HXModelNavigableAnchor {
public:
    // "glossaryEntryAnchorWithGlossaryEntry:"
    static Ref<HXModelGlossaryEntryAnchor> glossaryEntryAnchorWithGlossaryEntry(HXModelGlossaryEntry* entry);

    static void obRegister(OBRegistry&);

private:
    using HXModelNavigableAnchor::HXModelNavigableAnchor;
};
