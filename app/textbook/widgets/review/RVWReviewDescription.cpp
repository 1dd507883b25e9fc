/*
 * Keeps a review's questions in an ordered list where position is the index, and calls
 * willModify() before each change. Lookup works both ways: by index, with a report when out of
 * range, and by identity, with OBNotFound when absent. Check the result of indexOfQuestion()
 * before handing it to questionAtIndex(), since OBNotFound would be reported there as out of
 * range.
 */
#include "app/textbook/widgets/review/RVWReviewDescription.h"

#include "app/textbook/widgets/review/RVWReviewQuestionDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>

OB_REGISTERS(RVWReviewDescription);

Ref<RVWReviewDescription> RVWReviewDescription::makeWithContext(RVPObjectContext* context) {
    Ref<RVWReviewDescription> review = adopt(new RVWReviewDescription(context));
    // The list is already empty at this point; going through the setter also calls willModify() on
    // the new object.
    review->setQuestionDescriptions({});
    return review;
}

RVWReviewDescription::~RVWReviewDescription() = default;

void RVWReviewDescription::setQuestionDescriptions(std::vector<Ref<RVWReviewQuestionDescription>> questions) {
    willModify();
    mQuestionDescriptions = std::move(questions);
}

void RVWReviewDescription::setReviewQuestionNumberStyle(RVWPStorage* style) {
    willModify();
    mQuestionNumberStyle = Ref<RVWPStorage>(style);
}

void RVWReviewDescription::addQuestion(RVWReviewQuestionDescription* question) {
    // Null is dropped ahead of willModify(), so an ignored call does not count as a change.
    // Duplicates are not looked for: a question added twice takes two positions.
    if (!question) return;
    willModify();
    mQuestionDescriptions.emplace_back(question);
}

RVWReviewQuestionDescription* RVWReviewDescription::questionAtIndex(uint64_t index) const {
    // With 3 questions, indexes 0 to 2 pass; the index is unsigned, so no lower bound is tested.
    if (index < mQuestionDescriptions.size()) return mQuestionDescriptions[index].get();
    OBAssertionHandler::reportFormat("-[RVWReviewDescription questionAtIndex:]", "Classes/Widgets/Review/RVWReviewDescription", 0,
                                     "index %llu beyond bounds [0 .. %zu)", static_cast<unsigned long long>(index),
                                     mQuestionDescriptions.size());
    return nullptr;
}

uint64_t RVWReviewDescription::indexOfQuestion(const RVWReviewQuestionDescription* question) const {
    // Addresses are compared, so another question with equal content is not found. If the same
    // question is listed twice, the first position wins.
    auto it =
        std::find_if(mQuestionDescriptions.begin(), mQuestionDescriptions.end(), [&](const auto& q) { return q.get() == question; });
    return it == mQuestionDescriptions.end() ? OBNotFound : uint64_t(it - mQuestionDescriptions.begin());
}

void RVWReviewDescription::obRegister(OBRegistry& r) {
    using C = RVWReviewDescription;
    r.def<C, RVPObject>("RVWReviewDescription")
        .factory([] { return Ref<OBObject>(C::makeWithContext(nullptr)); })
        .ivar("mQuestionDescriptions", &C::mQuestionDescriptions)
        .ivar("mQuestionNumberStyle", &C::mQuestionNumberStyle)
        .property("questionDescriptions", &C::questionDescriptions, &C::setQuestionDescriptions)
        .property("reviewQuestionNumberStyle", &C::reviewQuestionNumberStyle, &C::setReviewQuestionNumberStyle)
        .exposed("addQuestion:", &C::addQuestion)
        .exposed("questionAtIndex:", &C::questionAtIndex)
        .exposed("indexOfQuestion:", &C::indexOfQuestion)
        .exposed("numberOfQuestions", &C::numberOfQuestions);
}
