#pragma once
// Test support for the question layouts: the review widget's layout as far as a question layout asks it (its
// mode, its room, whether it is expanded), and questions with a reference picture or picture answers.

#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUImage.h"

namespace hxwreviewquestiontest {

class TQuestionHost : public OBObject {
public:
    int64_t questionLayoutMode(OBObject*) const { return mode; }
    GFSize questionAnswersLayoutSize(OBObject*) const { return room; }
    GFSize questionLayoutSize(OBObject*) const { return questionSize; }
    bool isExpanded() const { return expanded; }
    int64_t mode = 0;
    GFSize room{600, 400};
    GFSize questionSize{600, 400};
    bool expanded = false;
    static Ref<TQuestionHost> make() {
        static const bool once = [] {
            using C = TQuestionHost;
            OBRegistry::shared()
                .def<C, OBObject>("THXWReviewQuestionHost")
                .exposed("questionLayoutMode:", &C::questionLayoutMode)
                .exposed("questionAnswersLayoutSize:", &C::questionAnswersLayoutSize)
                .exposed("questionLayoutSize:", &C::questionLayoutSize)
                .exposed("isExpanded", &C::isExpanded);
            return true;
        }();
        (void)once;
        return adopt(new TQuestionHost());
    }
};

// A picture of one colour, stored as a book stores it.
inline Ref<RVPData> pictureData(RVPObjectContext* context, GFSize size, const Ref<GFColor>& colour) {
    Ref<RVUImage> image = RVUImage::imageWithSize_drawnUsingBlock(size, [&](GFContext& c) {
        c.setFillColor(colour);
        c.fillRect({{0, 0}, size});
    });
    return RVPData::makeWithData_filename_context(image->GFImageForNaturalSize()->pngData(), "answer.png", context);
}

// A question with a reference picture of the natural size, shown where the placement says.
inline void giveReferencePicture(RVPObjectContext* context, HXWReviewQuestion* question, GFSize size, HXWReviewPlacement placement) {
    question->setReferenceContent(pictureData(context, {8, 8}, GFColor::makeGray(0.5)));
    question->setReferenceContentType(HXWReviewContentTypeData);
    question->setReferenceContentSize(size);
    question->setReferenceContentPlacement(placement);
}

// A multiple-choice question whose answers are pictures of the colours, each of the size.
inline Ref<HXWReviewQuestion> pictureQuestion(RVPObjectContext* context, const std::vector<double>& fractions, GFSize size,
                                              const std::vector<Ref<GFColor>>& colours = {}) {
    Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context, HXWReviewQuestionTypeMultipleChoice, fractions, false);
    for (size_t i = 0; i < question->choiceCount(); ++i) {
        HXWReviewChoice* choice = question->choiceAtIndex(i);
        choice->setContent(pictureData(context, size, i < colours.size() ? colours[i] : GFColor::makeGray(0.3)));
        choice->setContentType(HXWReviewContentTypeData);
    }
    return question;
}

}  // namespace hxwreviewquestiontest
