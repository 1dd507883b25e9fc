#pragma once
// The reader of a review widget's parts: a question ("multiple-choice-question",
// "associate-question": its prompt, reference image, answers and choice-number
// style) and a text ("review-title" prompt, "review-text" answer, read into a
// storage of its own). Questions past the widget's bound, and text answers past
// the question's, are skipped unread.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/widgets/PFXWidgetPartBound.h"

#include <cstdint>
#include <string_view>

class OBRegistry;
class PFXHtmlEntryMediaState;
class PFXHtmlStackEntry;
class PFXReviewWidgetAnswer2;

class PFXReviewWidgetType : public PFXElementReader, public PFXWidgetPartBound {
public:
    static Ref<PFXReviewWidgetType> make() { return adopt(new PFXReviewWidgetType()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "mapAnswerAttributes:stackEntry:result:orientationState:": from the entry's attributes when one is
    // given, else from those recorded for the result in the layout state.
    static void mapAnswerAttributes_stackEntry_result_orientationState(PFXReviewWidgetAnswer2* answer, const PFXHtmlStackEntry* entry,
                                                                       const OBObject* result, const PFXHtmlEntryMediaState* media);
    // "mapContentRefPlacehment:": "top" 1, "right" 2, "bottom" 3, "left" 4, anything else 0.
    static int64_t mapContentRefPlacehment(std::string_view value);

    static void obRegister(OBRegistry&);

protected:
    PFXWidgetPartBound* boundForParts(const char* what) override;

private:
    PFXReviewWidgetType() = default;
    bool _question = false;
};
