#pragma once
// The reader of a review widget: its questions (with their choices, weights,
// target regions and reference images) become a review info on the stage
// geometry, with its adornment and the identifiers its answers are kept under;
// an expanded-only one is shown through the frame wrapper. At most
// kMaximumParts questions are read.

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/widgets/PFXWidgetPartBound.h"

#include <cstdint>

class HXWReviewChoice;
class PFXReviewWidgetAnswer2;

class PFXReviewWidget : public PFXDrawable, public PFXWidgetPartBound {
public:
    static Ref<PFXReviewWidget> make() { return adopt(new PFXReviewWidget()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "mapAnswer:toChoice:questionType:": false (reported) for an answer that is neither text nor picture.
    static bool mapAnswer_toChoice_questionType(PFXReviewWidgetAnswer2* answer, HXWReviewChoice* choice, int64_t type);

    static void obRegister(OBRegistry&);

protected:
    PFXWidgetPartBound* boundForParts(const char* what) override;

private:
    PFXReviewWidget() = default;
};
