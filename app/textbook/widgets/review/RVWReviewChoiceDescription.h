#pragma once
// The stored description of one answer choice of a review question: its spoken
// texts, its feedback and credit, its content and, for a matching question, its
// target region on the question's picture. A choice with a credit above 0 is a
// correct one.

#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <string>

class OBRegistry;

class RVWReviewChoiceDescription : public RVPObject {
public:
    // "initWithContext:"
    static Ref<RVWReviewChoiceDescription> makeWithContext(RVPObjectContext* context);
    // "createChoiceDescriptionForQuestionType:withContext:": none (reported) for a type outside the four.
    static Ref<RVWReviewChoiceDescription> createChoiceDescriptionForQuestionType_withContext(const std::string& type,
                                                                                            RVPObjectContext* context);
    ~RVWReviewChoiceDescription() override;

    const std::string& choiceAlternateText() const noexcept { return mAlternateText; }
    void setChoiceAlternateText(std::string text);
    const std::string& choiceTargetAlternateText() const noexcept { return mTargetAlternateText; }
    void setChoiceTargetAlternateText(std::string text);
    const std::string& choiceFeedback() const noexcept { return mFeedback; }
    void setChoiceFeedback(std::string text);
    bool choiceFixed() const noexcept { return mFixed; }
    void setChoiceFixed(bool fixed);
    float choiceFraction() const noexcept { return mFraction; }
    void setChoiceFraction(float fraction);
    RVPObject* choiceContent() const noexcept { return mContent.get(); }
    void setChoiceContent(RVPObject* content);
    const std::string& choiceContentType() const noexcept { return mContentType; }
    void setChoiceContentType(std::string type);
    int32_t choicePlacardPlacementHint() const noexcept { return mPlacardPlacementHint; }
    void setChoicePlacardPlacementHint(int32_t hint);
    RVDBezierPath* choiceTargetRegion() const noexcept { return mTargetRegion.get(); }
    void setChoiceTargetRegion(RVDBezierPath* region);

    static void obRegister(OBRegistry&);

private:
    explicit RVWReviewChoiceDescription(RVPObjectContext* context) : RVPObject(context) {}
    template <class T>
    void store(T& field, T value) {
        willModify();
        field = std::move(value);
    }

    std::string mAlternateText;
    std::string mTargetAlternateText;
    std::string mFeedback;
    bool mFixed = false;
    float mFraction = 0;
    Ref<RVPObject> mContent;
    std::string mContentType;
    int32_t mPlacardPlacementHint = 0;
    Ref<RVDBezierPath> mTargetRegion;
};
