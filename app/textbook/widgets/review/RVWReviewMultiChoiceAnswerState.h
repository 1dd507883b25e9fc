#pragma once
// The answer of a multiple-choice question: the indexes of the chosen choices.

#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include "platform/core/OBIndexSet.h"

inline constexpr std::string_view RVWReviewAnswerStateSelectedChoicesKey = "RVWReviewAnswerStateSelectedChoices";

class RVWReviewMultiChoiceAnswerState : public RVWReviewAnswerState {
public:
    static Ref<RVWReviewMultiChoiceAnswerState> make() { return adopt(new RVWReviewMultiChoiceAnswerState()); }
    static Ref<RVWReviewMultiChoiceAnswerState> makeWithSelectedChoices(Ref<OBIndexSet> choices);
    ~RVWReviewMultiChoiceAnswerState() override;

    // An empty set is made and kept on the first read when there is none.
    OBIndexSet* selectedChoices();
    void setSelectedChoices(Ref<OBIndexSet> choices);
    bool hasUserSelected() const override;

    // Kept as an array of the indexes, in order. Stored entries that are no indexes, or more of them than
    // a question can have choices, read as no selection.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    RVWReviewMultiChoiceAnswerState() = default;
    Ref<OBIndexSet> _selectedChoices;
};
