#pragma once
// The frame widget reader of textbook content documents: the frame is read
// into the paginated body only, by this one reader.

#include "app/import/widgets/PFXDrawablesWidget.h"

class PFQWContentState;

class PFQWDrawablesWidget : public PFXDrawablesWidget {
public:
    static Ref<PFQWDrawablesWidget> make() { return adopt(new PFQWDrawablesWidget()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    // "currentSubreaderWithState:": itself. "shouldImportInCurrentLayoutWithState:": always.
    PFXElementReader* currentSubreaderWithState(const PFQWContentState*) { return this; }
    bool shouldImportInCurrentLayoutWithState(PFQWContentState*) const { return true; }

    static void obRegister(OBRegistry&);

private:
    PFQWDrawablesWidget() = default;
};
