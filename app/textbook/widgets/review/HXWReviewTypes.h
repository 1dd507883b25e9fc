#pragma once
// The review widget's small value kinds: question types, placements, cardinalities,
// the states a checked question ends in and the marks a checked choice gets.

#include <cstdint>

enum HXWReviewQuestionType : int32_t {
    HXWReviewQuestionTypeUnknown = 0,
    HXWReviewQuestionTypeMultipleChoice = 1,
    HXWReviewQuestionTypeImageWithTargets = 2,
};

enum HXWReviewPlacement : int32_t {
    HXWReviewPlacementUnspecified = 0,
    HXWReviewPlacementTop = 1,
    HXWReviewPlacementRight = 2,
    HXWReviewPlacementBottom = 3,
    HXWReviewPlacementLeft = 4,
};

enum HXWReviewQuestionCardinality : int32_t {
    HXWReviewQuestionCardinalityNone = 0,
    HXWReviewQuestionCardinalitySingle = 1,
    HXWReviewQuestionCardinalityMultiple = 2,
    HXWReviewQuestionCardinalityPlacardPerTarget = 3,
};

// What a question's page shows; 3 to 6 come from checking it.
enum HXWReviewQuestionState : int32_t {
    HXWReviewQuestionStateUnknown = 0,
    HXWReviewQuestionStateNotAnswered = 1,
    HXWReviewQuestionStateAnswered = 2,
    HXWReviewQuestionStateNoneRight = 3,
    HXWReviewQuestionStateSomeRightSomeWrong = 4,
    HXWReviewQuestionStateRightButIncomplete = 5,
    HXWReviewQuestionStateAllRight = 6,
};

// The mark a checked choice gets; neutral before any check.
enum HXWReviewChoiceState : int32_t {
    HXWReviewChoiceStateNeutral = 0,
    HXWReviewChoiceStateCorrect = 1,
    HXWReviewChoiceStateIncorrect = 2,
    HXWReviewChoiceStateMissing = 3,
};

// The most choices a question keeps, and so the most placards and targets an answer may name:
// a book's markup (or a stored answer) past it cannot grow an answer without bound.
inline constexpr uint64_t HXWReviewMaximumChoiceCount = 1024;
