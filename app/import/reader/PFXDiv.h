#pragma once
// The reader of `div`: a widget part named by "data-widget-object-type" is read
// by its widget reader (found by class name), any other `div` as a block. It
// hands the element on, so the end call goes to the reader it chose.

#include "app/import/reader/PFXElementReader.h"

#include <string_view>

class OBRegistry;

class PFXDiv : public PFXElementReader {
public:
    static Ref<PFXDiv> make() { return adopt(new PFXDiv()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
    bool conformsToElementReaderDelegate() const override { return true; }
    PFXElementReader* delegate() const override { return _delegate.get(); }

    // The widget reader class named for a widget part; none for any other value.
    static const char* delegateClassNameForWidgetType(std::string_view type);
    // The widget reader a document kind names for a widget part.
    virtual const char* widgetReaderClassNameForType(std::string_view type) const { return delegateClassNameForWidgetType(type); }
    virtual Ref<PFXElementReader> makeBlock() const;

    static void obRegister(OBRegistry&);

protected:
    PFXDiv() = default;

private:
    Ref<PFXElementReader> _delegate;
};
