/*
 * Checks the plain functions that choose string keys, page targets and spoken positions, with no
 * category installed and no message sent. Tables of cases pin the edges: both ends of a page
 * range, states and tags just outside the known values, empty parts and the largest unsigned
 * number. Keys are compared as literal text, so a key changed in the functions has to be changed
 * here too.
 */
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HXAXWidgetSpeech;

TEST(HXAXWidgetSpeech, PageDotsStepInsideTheirPages) {
    struct Case {
        uint64_t current, count;
        bool forward;
        std::optional<uint64_t> page;
    } cases[] = {
        {0, 4, true, 1},              {0, 4, false, std::nullopt}, {3, 4, true, std::nullopt},
        {3, 4, false, 2},             {0, 1, true, std::nullopt},  {0, 0, true, std::nullopt},
        {9, 4, true, 0},              // no current page among them: forward to the first
        {std::numeric_limits<uint64_t>::max(), 4, false, std::nullopt},
    };
    // Stepping back from page 3 of 4 gives 2, while one page alone has nowhere to go. The row with
    // the largest uint64_t guards against wrapping: it is no page of the four, so a step back
    // gives none.
    for (const Case& c : cases) EXPECT_EQ(pageForStep(c.current, c.count, c.forward), c.page) << c.current << " of " << c.count;
    // 99 is past the four pages and clamps to the last index, 3; the wanted page is signed so that
    // -1 can mean "before the first".
    EXPECT_EQ(pageToSelect(1, 4, 99), 3u);
    EXPECT_EQ(pageToSelect(1, 4, -1), std::nullopt);
}

TEST(HXAXWidgetSpeech, QuizWordsByIndexAndState) {
    EXPECT_EQ(answerLetterKey(0), "widgets.review.question.option.letter.a");
    EXPECT_EQ(answerLetterKey(5), "widgets.review.question.option.letter.f");
    EXPECT_EQ(answerLetterKey(6), "") << "a seventh answer has no letter";
    EXPECT_EQ(answerStateKey(1), "review.answer.correct");
    EXPECT_EQ(answerStateKey(2), "review.answer.incorrect");
    EXPECT_EQ(answerStateKey(0), "");
    struct { int64_t state; std::string_view key; } states[] = {
        {3, "widgets.review.answer.incorrect"}, {4, "widgets.review.answer.partially.correct"},
        {5, "widgets.review.answer.missing.answers"}, {6, "widgets.review.answer.correct"}, {0, ""}, {7, ""}, {-1, ""}};
    for (auto s : states) EXPECT_EQ(questionStateKey(s.state), s.key) << s.state;
    // The row {0, 3} shows that the check state does not disturb the previous button; {2, 4} and
    // {3, 0} are one past the known states and tags.
    struct { uint64_t tag, check; std::string_view key; } buttons[] = {
        {0, 3, "widgets.review.previous.description"}, {1, 0, "widgets.review.next.description"},
        {2, 0, "widgets.review.check.description"},    {2, 1, "widgets.review.tryagain.description"},
        {2, 2, "widgets.review.clear.description"},    {2, 3, "widgets.review.start.description"},
        {2, 4, ""},                                    {3, 0, ""}};
    for (auto b : buttons) EXPECT_EQ(reviewButtonKey(b.tag, b.check), b.key) << b.tag << "/" << b.check;
    EXPECT_EQ(transportButtonKey(2), "widgets.showdeck.gotonextstep");
    EXPECT_EQ(transportButtonKey(3), "");
}

TEST(HXAXWidgetSpeech, PartsJoinOnceAndPositionsSaturate) {
    // An empty part takes its separator with it, so no ", , " is spoken.
    EXPECT_EQ(joined({"b", "", "Paris", "incorrect"}), "b, Paris, incorrect");
    EXPECT_EQ(joined({"", ""}), "");
    EXPECT_EQ(joinedUnlessEqual("A heron", "A heron"), "A heron") << "alternate text equal to the caption";
    EXPECT_EQ(joinedUnlessEqual("A heron", "Fig. 2"), "A heron, Fig. 2");
    EXPECT_EQ(joinedUnlessEqual("", "Fig. 2"), "Fig. 2");
    EXPECT_EQ(spokenPosition(3), 4u);
    // Adding one here would wrap to 0, so the position stays at the maximum.
    EXPECT_EQ(spokenPosition(std::numeric_limits<uint64_t>::max()), std::numeric_limits<uint64_t>::max());
}
