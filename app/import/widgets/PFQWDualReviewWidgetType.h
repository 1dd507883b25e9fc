#pragma once
// The dual reader of a review widget's question and text parts: read into both layouts.

#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/widgets/PFXReviewWidgetType.h"

class OBRegistry;

class PFQWDualReviewWidgetType : public PFQWDualReader {
public:
    static Ref<PFQWDualReviewWidgetType> make() { return adopt(new PFQWDualReviewWidgetType()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXReviewWidgetType>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualReviewWidgetType() = default;
};
