#pragma once
// The dual reader of a review widget: the review reader in each layout its placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/widgets/PFXReviewWidget.h"

class OBRegistry;

class PFQWDualReviewWidget : public PFQWDualDrawable {
public:
    static Ref<PFQWDualReviewWidget> make() { return adopt(new PFQWDualReviewWidget()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXReviewWidget>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualReviewWidget() = default;
};
