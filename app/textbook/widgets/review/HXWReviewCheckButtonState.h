#pragma once
// What the check-answer button of a review's controls offers, with the label it
// shows; the widget's rep sets it from the current question and page.

#include <cstdint>

enum HXWReviewCheckButtonState : int32_t {
    HXWReviewCheckButtonStateCheckAnswer = 0,  // "Check Answer"
    HXWReviewCheckButtonStateTryAgain = 1,     // "Try Again"
    HXWReviewCheckButtonStateClearAnswer = 2,  // "Clear Answer"
    HXWReviewCheckButtonStateStartOver = 3,    // "Start Over"
};

// The label's key in the strings table (its English text); none for a state outside the four.
inline const char* HXWReviewCheckButtonLabelKey(int32_t state) {
    switch (state) {
        case HXWReviewCheckButtonStateCheckAnswer: return "Check Answer";
        case HXWReviewCheckButtonStateTryAgain: return "Try Again";
        case HXWReviewCheckButtonStateClearAnswer: return "Clear Answer";
        case HXWReviewCheckButtonStateStartOver: return "Start Over";
        default: return nullptr;
    }
}
