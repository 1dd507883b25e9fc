#pragma once
// The stored description of a whole review: its question descriptions in order
// and the numbering style of the questions.

#include "app/textbook/widgets/review/RVWReviewQuestionDescription.h"

#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <vector>

class OBRegistry;

class RVWReviewDescription : public RVPObject {
public:
    // "initWithContext:": no questions yet.
    static Ref<RVWReviewDescription> makeWithContext(RVPObjectContext* context);
    ~RVWReviewDescription() override;

    const std::vector<Ref<RVWReviewQuestionDescription>>& questionDescriptions() const noexcept { return mQuestionDescriptions; }
    void setQuestionDescriptions(std::vector<Ref<RVWReviewQuestionDescription>> questions);
    RVWPStorage* reviewQuestionNumberStyle() const noexcept { return mQuestionNumberStyle.get(); }
    void setReviewQuestionNumberStyle(RVWPStorage* style);

    void addQuestion(RVWReviewQuestionDescription* question);
    RVWReviewQuestionDescription* questionAtIndex(uint64_t index) const;  // none (reported) out of range
    uint64_t indexOfQuestion(const RVWReviewQuestionDescription* question) const;  // by identity; OBNotFound when absent
    uint64_t numberOfQuestions() const noexcept { return mQuestionDescriptions.size(); }

    static void obRegister(OBRegistry&);

private:
    explicit RVWReviewDescription(RVPObjectContext* context) : RVPObject(context) {}

    std::vector<Ref<RVWReviewQuestionDescription>> mQuestionDescriptions;
    Ref<RVWPStorage> mQuestionNumberStyle;
};
