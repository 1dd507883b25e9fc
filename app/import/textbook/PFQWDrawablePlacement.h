#pragma once
// Where a drawable of a textbook content document is placed. For now only the
// line hints its text boxes take from "-folians-line-hints" (shape id,
// presentation id, hint file, first hint, hint count): a part of the document's
// hint collection, registered with the storage's hint collector.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFQWContentState;
class PFSPropertySet;
class RVWPLineHintCollection;
class RVWPStorage;

class PFQWDrawablePlacement : public OBObject {
public:
    // "lineHintsForPropertySet:textStorage:contentState:": none without the property, with a count
    // or first hint that is negative, not a number or past the hints, or without hint data.
    static Ref<RVWPLineHintCollection> lineHintsForPropertySet_textStorage_contentState(const PFSPropertySet* properties,
                                                                                        RVWPStorage* storage,
                                                                                        PFQWContentState* state);

    static void obRegister(OBRegistry&);

private:
    PFQWDrawablePlacement() = default;
};
