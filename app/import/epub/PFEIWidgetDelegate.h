#pragma once
// The EPUB variant's widget `object`, keyed by "data-widget-type": "gallery",
// "frame", "html" (web) and "viewport" have their readers; any other kind is
// skipped whole.

#include "app/import/reader/PFXClassMapDelegatingReader.h"

class OBRegistry;

class PFEIWidgetDelegate : public PFXClassMapDelegatingReader {
public:
    static Ref<PFEIWidgetDelegate> make() { return adopt(new PFEIWidgetDelegate()); }
    const DelegateMap* delegateMap() const override;
    const char* keyXmlAttributeName() const override { return "data-widget-type"; }

    static void obRegister(OBRegistry&);

private:
    PFEIWidgetDelegate() = default;
};
