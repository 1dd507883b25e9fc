#pragma once
// The `div` reader of a textbook content document: a widget part named by
// "data-widget-object-type" is read by the textbook's dual widget reader for
// it (found by class name; without it, and for any other `div`, the part is a
// block of `PFQWBlock`).

#include "app/import/reader/PFXDiv.h"

class OBRegistry;

class PFQWDiv : public PFXDiv {
public:
    static Ref<PFQWDiv> make() { return adopt(new PFQWDiv()); }
    // "delegateMap": the dual widget reader class named for a widget part; none for any other value.
    static const char* delegateClassNameForType(std::string_view type);
    const char* widgetReaderClassNameForType(std::string_view type) const override { return delegateClassNameForType(type); }
    // "blockClass"
    Ref<PFXElementReader> makeBlock() const override;

    static void obRegister(OBRegistry&);

private:
    PFQWDiv() = default;
};
