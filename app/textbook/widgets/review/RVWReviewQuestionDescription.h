/*
 * Declares a persistent object whose getters hand out its fields directly and whose setters
 * announce each write through a shared helper. The exception among the reads is
 * questionCardinality, which may store what it derives and is therefore not const. Instances come
 * from the static makers, since the constructor is private, and choices are addressed by their
 * position in the list.
 */
#pragma once
// The stored description of one review question: its type, prompt, reference
// content, feedback texts and its choices in order. How many answers it takes
// is derived from its type and its choices' credits on first demand, and kept.

#include "app/textbook/widgets/review/RVWReviewChoiceDescription.h"

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <string>
#include <vector>

class OBRegistry;

class RVWReviewQuestionDescription : public RVPObject {
public:
    // "initWithContext:": no choices yet.
    static Ref<RVWReviewQuestionDescription> makeWithContext(RVPObjectContext* context);
    // "createQuestionDescriptionForQuestionType:withContext:": none (reported) for a type outside the four.
    static Ref<RVWReviewQuestionDescription> createQuestionDescriptionForQuestionType_withContext(const std::string& type,
                                                                                                RVPObjectContext* context);
    // The four question types a description may have.
    static bool isKnownQuestionType(const std::string& type);
    // Defined out of line in the source file, as the override of the base destructor.
    ~RVWReviewQuestionDescription() override;

    // Reads the field as it is: 0 means that nothing has been set or derived so far. Use it where
    // a read must not modify the object.
    int64_t questionCardinality_original() const noexcept { return mCardinality; }
    void setQuestionCardinality(int64_t cardinality);
    const std::string& questionCategoryName() const noexcept { return mCategoryName; }
    void setQuestionCategoryName(std::string name);
    const std::string& questionGeneralFeedback() const noexcept { return mGeneralFeedback; }
    void setQuestionGeneralFeedback(std::string text);
    const std::string& questionID() const noexcept { return mID; }
    void setQuestionID(std::string identifier);
    // A borrowed pointer: the description holds the reference, so it may dangle once the prompt is
    // replaced unless the caller keeps its own.
    RVWPStorage* questionPrompt() const noexcept { return mPrompt.get(); }
    void setQuestionPrompt(RVWPStorage* prompt);
    const std::string& questionPromptAlternateText() const noexcept { return mPromptAlternateText; }
    void setQuestionPromptAlternateText(std::string text);
    RVPObject* questionReferenceContent() const noexcept { return mReferenceContent.get(); }
    void setQuestionReferenceContent(RVPObject* content);
    int32_t questionReferenceContentPlacementHint() const noexcept { return mReferenceContentPlacement; }
    void setQuestionReferenceContentPlacementHint(int32_t hint);
    GFSize questionReferenceContentSizeHint() const noexcept { return mReferenceContentSize; }
    void setQuestionReferenceContentSizeHint(GFSize size);
    const std::string& questionReferenceContentType() const noexcept { return mReferenceContentType; }
    void setQuestionReferenceContentType(std::string type);
    const std::string& questionReferenceContentAlternateText() const noexcept { return mReferenceContentAlternateText; }
    void setQuestionReferenceContentAlternateText(std::string text);
    bool questionShuffle() const noexcept { return mShuffle; }
    void setQuestionShuffle(bool shuffle);
    const std::string& questionType() const noexcept { return mType; }
    void setQuestionType(std::string type);
    // Refers to the live list and is no copy. addChoice and setChoiceDescriptions can invalidate
    // iterators into it, so copy it first if the loop may change the question.
    const std::vector<Ref<RVWReviewChoiceDescription>>& choiceDescriptions() const noexcept { return mChoiceDescriptions; }
    void setChoiceDescriptions(std::vector<Ref<RVWReviewChoiceDescription>> choices);
    RVWPStorage* questionChoiceNumberStyle() const noexcept { return mChoiceNumberStyle.get(); }
    void setQuestionChoiceNumberStyle(RVWPStorage* style);
    const std::string& questionFeedbackIfCorrect() const noexcept { return mFeedbackCorrect; }
    void setQuestionFeedbackIfCorrect(std::string text);
    const std::string& questionFeedbackIfPartiallyCorrect() const noexcept { return mFeedbackPartial; }
    void setQuestionFeedbackIfPartiallyCorrect(std::string text);
    const std::string& questionFeedbackIfIncorrect() const noexcept { return mFeedbackIncorrect; }
    void setQuestionFeedbackIfIncorrect(std::string text);

    // Appends, so the new choice gets the index numberOfChoices() had before the call. Null is
    // ignored. The description keeps its own reference.
    void addChoice(RVWReviewChoiceDescription* choice);
    RVWReviewChoiceDescription* choiceAtIndex(uint64_t index) const;  // none (reported) out of range
    uint64_t indexOfChoice(const RVWReviewChoiceDescription* choice) const;  // by identity; OBNotFound when absent
    uint64_t numberOfChoices() const noexcept { return mChoiceDescriptions.size(); }
    // The stored cardinality, derived and stored on first demand: 3 for matching questions; for multiple
    // choice 1, or 2 once two choices carry credit; 0 for a multiple-choice question without choices.
    int64_t questionCardinality();

    static void obRegister(OBRegistry&);

private:
    // Private, so that creation goes through makeWithContext, which adopts the first reference.
    explicit RVWReviewQuestionDescription(RVPObjectContext* context) : RVPObject(context) {}
    // T is deduced from both arguments and they have to agree, which is why setters that take a
    // raw pointer wrap it in a Ref before the call.
    template <class T>
    void store(T& field, T value) {
        // Has to come before the assignment, so that the change is announced while the old value
        // is still in place. There is no comparison with the old value: storing an equal one is
        // announced as a change too.
        willModify();
        field = std::move(value);
    }
    void storeCardinality(int64_t cardinality);

    // The starting 0 is what makes questionCardinality derive a value. A derived result is 1, 2 or
    // 3, so it is not mistaken for the unset state.
    int64_t mCardinality = 0;
    std::string mCategoryName;
    std::string mGeneralFeedback;
    std::string mID;
    Ref<RVWPStorage> mPrompt;
    std::string mPromptAlternateText;
    Ref<RVPObject> mReferenceContent;
    int32_t mReferenceContentPlacement = 0;
    GFSize mReferenceContentSize{0, 0};
    std::string mReferenceContentType;
    std::string mReferenceContentAlternateText;
    bool mShuffle = false;
    std::string mType;
    // The order matters: a choice's position here is the index used by choiceAtIndex and
    // indexOfChoice.
    std::vector<Ref<RVWReviewChoiceDescription>> mChoiceDescriptions;
    Ref<RVWPStorage> mChoiceNumberStyle;
    std::string mFeedbackCorrect;
    std::string mFeedbackPartial;
    std::string mFeedbackIncorrect;
};
