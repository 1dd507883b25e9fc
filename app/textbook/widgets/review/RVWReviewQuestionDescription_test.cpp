/*
 * Pins down how question descriptions are created, searched and asked for their cardinality,
 * partly by direct calls and partly by registered names, so that a broken registration shows up as
 * well. The modification count of an object serves as evidence that a write was announced.
 * Assertion reports are captured where an error is expected, and a last test covers the review
 * that holds the questions.
 */
#include "app/textbook/widgets/review/RVWReviewQuestionDescription.h"

#include "app/textbook/widgets/review/RVWReviewChoiceDescription.h"
#include "app/textbook/widgets/review/RVWReviewDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a question with one choice per fraction, in the given order. The type has to be a known
// one, because the results are used without a null check.
Ref<RVWReviewQuestionDescription> question(RVPObjectContext* context, const std::string& type, std::vector<float> fractions) {
    Ref<RVWReviewQuestionDescription> q = RVWReviewQuestionDescription::createQuestionDescriptionForQuestionType_withContext(type, context);
    for (float f : fractions) {
        Ref<RVWReviewChoiceDescription> c = RVWReviewChoiceDescription::createChoiceDescriptionForQuestionType_withContext(type, context);
        c->setChoiceFraction(f);
        q->addChoice(c.get());
    }
    return q;
}

TEST(RVWReviewQuestionDescription, CardinalityIsDerivedFromTypeAndCreditsOnceAndStored) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // An empty stored value leaves the field at its initial 0, so that the number has to be
    // derived.
    struct Case {
        const char* type;
        std::vector<float> fractions;
        std::optional<int64_t> stored;
        int64_t cardinality;
    };
    const Case cases[] = {
        {"multichoice", {0.5f, 0, 0.5f}, {}, 2},
        {"multichoice", {1, 0}, {}, 1},
        {"multichoice", {0, 0}, {}, 1},
        {"multichoice-image", {1, 1}, {}, 2},
        {"multichoice", {}, {}, 0},  // nothing to derive from
        {"associative-image", {1, 1}, {}, 3},
        {"associative-token", {}, {}, 3},
        {"associative-image", {1}, 1, 1},  // a stored value is answered, whatever the type
        {"multichoice", {1, 1}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.fractions.size()));
        Ref<RVWReviewQuestionDescription> q = question(context.get(), c.type, c.fractions);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->questionType(), c.type);
        // Set before the count is taken below, so that the setter's own change is not mistaken for
        // a derivation.
        if (c.stored) q->setQuestionCardinality(*c.stored);
        EXPECT_EQ(q->questionCardinality_original(), c.stored.value_or(0));
        const uint64_t before = q->modificationCount();
        // Sent by selector, so the registered name is tested along with the result.
        EXPECT_EQ(obSend<int64_t>(q.get(), OB_SEL("questionCardinality")), c.cardinality);
        EXPECT_EQ(q->questionCardinality_original(), c.cardinality) << "kept";
        // A change is expected only if a number was derived and stored. The multichoice case
        // without choices stays at 0 and must leave the count alone, as must the cases with a
        // stored value.
        EXPECT_EQ(q->modificationCount() > before, !c.stored && c.cardinality != 0) << "a derivation is a change";
        const uint64_t derived = q->modificationCount();
        EXPECT_EQ(q->questionCardinality(), c.cardinality);
        EXPECT_EQ(q->modificationCount(), derived) << "the second read derives nothing";
    }
}

TEST(RVWReviewQuestionDescription, ANewDescriptionIsEmptyAndChoicesAreFoundByIdentity) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWReviewQuestionDescription> q = RVWReviewQuestionDescription::makeWithContext(context.get());
    EXPECT_EQ(q->numberOfChoices(), 0u);
    EXPECT_EQ(q->questionCardinality_original(), 0);
    EXPECT_EQ(q->questionCardinality(), 0) << "no type";
    Ref<RVWReviewChoiceDescription> a = RVWReviewChoiceDescription::makeWithContext(context.get());
    // Given the same feedback as the first choice below, so a search by content would find it at 0
    // where a search by identity finds nothing.
    Ref<RVWReviewChoiceDescription> twin = RVWReviewChoiceDescription::makeWithContext(context.get());
    a->setChoiceFeedback("same");
    twin->setChoiceFeedback("same");
    q->addChoice(a.get());
    EXPECT_EQ(q->indexOfChoice(a.get()), 0u);
    EXPECT_EQ(q->indexOfChoice(twin.get()), OBNotFound) << "equal content, another object";
    EXPECT_EQ(obSend<RVWReviewChoiceDescription*>(q.get(), OB_SEL("choiceAtIndex:"), uint64_t(0)), a.get());
    EXPECT_EQ(obSend<uint64_t>(q.get(), OB_SEL("numberOfChoices")), 1u);
    // Collects the reports made from here on, so the bad lookup can be counted. Index 1 is the
    // first one past the end of a list of one.
    OBAssertionCapture capture;
    EXPECT_EQ(q->choiceAtIndex(1), nullptr);
    EXPECT_EQ(capture.reports().size(), 1u);

    const uint64_t before = a->modificationCount();
    obSetValueForKey(a.get(), OBValue("spoken"), "choiceAlternateText");  // key-value coding runs the setter
    EXPECT_EQ(a->choiceAlternateText(), "spoken");
    EXPECT_GT(a->modificationCount(), before);
}

TEST(RVWReviewQuestionDescription, AnUnknownTypeIsReportedAndMakesNothing) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    OBAssertionCapture capture;
    // Null alone would not show that the caller was told, so the reports are compared as well.
    EXPECT_EQ(RVWReviewQuestionDescription::createQuestionDescriptionForQuestionType_withContext("essay", context.get()), nullptr);
    EXPECT_EQ(RVWReviewChoiceDescription::createChoiceDescriptionForQuestionType_withContext("Multichoice", context.get()), nullptr);
    const std::vector<OBAssertionReport> reports = capture.reports();
    // Asserted and not just expected, because the lines below index into the list and would read
    // past its end if a report were missing.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].method, "+[RVWReviewQuestionDescription createQuestionDescriptionForQuestionType:withContext:]");
    EXPECT_EQ(reports[0].line, 106);
    EXPECT_EQ(reports[0].message, "Unknown question type: essay");
    EXPECT_EQ(reports[1].method, "+[RVWReviewChoiceDescription createChoiceDescriptionForQuestionType:withContext:]");
    EXPECT_EQ(reports[1].line, 84);
    EXPECT_EQ(reports[1].message, "Unknown question type: Multichoice");
}

// Looks the names up as strings, the way outside callers do. Renaming or dropping a registration
// compiles without complaint but fails here.
TEST(RVWReviewQuestionDescription, TheNamesAccessibilityChecksExist) {
    for (auto [cls, selectors] : std::vector<std::pair<const char*, std::vector<const char*>>>{
             {"RVWReviewChoiceDescription", {"choiceAlternateText", "choiceTargetAlternateText", "choiceContentType"}},
             {"RVWReviewQuestionDescription",
              {"questionPromptAlternateText", "questionReferenceContentAlternateText", "choiceAtIndex:", "numberOfChoices"}}}) {
        OBClass* c = obClassNamed(cls);
        // Stops the test on an unknown class, since c is dereferenced right after.
        ASSERT_NE(c, nullptr) << cls;
        for (const char* s : selectors) EXPECT_TRUE(c->instancesRespondToSelector(obSel(s))) << cls << " " << s;
    }
}

TEST(RVWReviewDescription, HoldsItsQuestionsInOrder) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWReviewDescription> review = RVWReviewDescription::makeWithContext(context.get());
    EXPECT_EQ(review->numberOfQuestions(), 0u);
    Ref<RVWReviewQuestionDescription> a = question(context.get(), "multichoice", {1});
    Ref<RVWReviewQuestionDescription> b = question(context.get(), "associative-token", {});
    review->addQuestion(a.get());
    review->addQuestion(b.get());
    EXPECT_EQ(review->questionAtIndex(1), b.get());
    EXPECT_EQ(review->indexOfQuestion(b.get()), 1u);
    // A third question with the same type and credit as the first is still not found, so questions
    // are matched by identity, as choices are.
    EXPECT_EQ(review->indexOfQuestion(question(context.get(), "multichoice", {1}).get()), OBNotFound);
}

}  // namespace
