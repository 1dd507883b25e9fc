/*
 * Checks how a review question reads its choices: how many are right, which layout and evaluator
 * it names, how choices are looked up, and when choice text is given a font. The questions come
 * from the shared helpers or the question's own factory, each with a context made in the test, so
 * no state passes between tests. Most checks rest on content and content type being set
 * separately, since the accessors answer only when both fit. The font test also depends on order:
 * styles change when the number of choices announced at creation has been added, not before.
 */
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceResponseEvaluator.h"
#include "app/textbook/widgets/review/RVWReviewOrderedResponseEvaluator.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/testing/OBTestPNG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Reads the style of the paragraph at index 0 only; the null pointer says the range it covers is
// not wanted.
Ref<RVSStyle> firstStyle(RVWPStorage* storage) { return storage->paragraphStyleAtParIndex_effectiveRange(0, nullptr); }

// A text choice whose first paragraph sets only what it is given.
Ref<HXWReviewChoice> textChoice(RVPObjectContext* context, std::optional<std::string> font, std::optional<double> size) {
    Ref<HXWReviewChoice> choice = HXWReviewChoice::make();
    choice->setContent(hxwReviewTestText(context, "Answer", std::move(font), size));
    // Content alone is not enough: contentStorage() goes by this type, so without it the style
    // checks below would have no storage to look at.
    choice->setContentType(HXWReviewContentTypeStorage);
    return choice;
}

}  // namespace

TEST(HXWReviewQuestion, CardinalityCountsTheChoicesWithAWeightAboveZero) {
    struct Case {
        HXWReviewQuestionType type;
        // One weight for each choice, so the length of the list is also the number of choices.
        std::vector<double> fractions;
        HXWReviewQuestionCardinality expected;
    };
    // With {0.5, 0.5, 0} two weights are above zero, giving Multiple. With {-1, 0.001, 0} only
    // 0.001 is, giving Single. No right choice, or no choice at all, still reads as Single; None
    // is what an unknown type gives, even with two right choices.
    const Case cases[] = {
        {HXWReviewQuestionTypeMultipleChoice, {1, 0, 0}, HXWReviewQuestionCardinalitySingle},
        {HXWReviewQuestionTypeMultipleChoice, {0.5, 0.5, 0}, HXWReviewQuestionCardinalityMultiple},
        {HXWReviewQuestionTypeMultipleChoice, {0, 0, 0}, HXWReviewQuestionCardinalitySingle},
        {HXWReviewQuestionTypeMultipleChoice, {}, HXWReviewQuestionCardinalitySingle},
        {HXWReviewQuestionTypeMultipleChoice, {-1, 0.001, 0}, HXWReviewQuestionCardinalitySingle},
        // Weights that are not finite read as 0, so they never count as right answers.
        {HXWReviewQuestionTypeMultipleChoice, {kNaN, kInfinity, 1}, HXWReviewQuestionCardinalitySingle},
        {HXWReviewQuestionTypeImageWithTargets, {1, 1, 1}, HXWReviewQuestionCardinalityPlacardPerTarget},
        {HXWReviewQuestionTypeUnknown, {1, 1}, HXWReviewQuestionCardinalityNone},
    };
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    for (const Case& c : cases) {
        Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), c.type, c.fractions);
        EXPECT_EQ(question->cardinality(), c.expected) << "type " << c.type << ", " << c.fractions.size() << " choices";
        EXPECT_EQ(question->cardinality(), c.expected) << "the cached value";
    }
    // Negative infinity is not in the table above. Here the weights are read back one by one, to
    // show that the choice itself holds 0 and that the count is not merely skipping them.
    Ref<HXWReviewQuestion> weighted = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {kNaN, -kInfinity});
    EXPECT_EQ(weighted->choiceAtIndex(0)->fraction(), 0);
    EXPECT_EQ(weighted->choiceAtIndex(1)->fraction(), 0);
}

TEST(HXWReviewQuestion, EachTypeNamesItsLayoutAndItsEvaluator) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    struct Case {
        HXWReviewQuestionType type;
        bool text;
        const char* layout;  // none for no layout
        OBClass* evaluator;
    };
    const Case cases[] = {
        {HXWReviewQuestionTypeUnknown, true, nullptr, nullptr},
        {HXWReviewQuestionTypeMultipleChoice, true, "HXWReviewTextMultipleChoiceLayout", obClassOf<RVWReviewMultiChoiceResponseEvaluator>()},
        {HXWReviewQuestionTypeMultipleChoice, false, "HXWReviewImageMultipleChoiceLayout", obClassOf<RVWReviewMultiChoiceResponseEvaluator>()},
        {HXWReviewQuestionTypeImageWithTargets, false, "HXWReviewImageWithTargetsLayout", obClassOf<RVWReviewOrderedResponseEvaluator>()},
    };
    for (const Case& c : cases) {
        Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), c.type, {1}, c.text);
        // Layout classes are looked up by their registered names, so the test needs no header for
        // them. The null case is kept away from the lookup.
        EXPECT_EQ(question->layoutClass(), c.layout ? obClassNamed(c.layout) : nullptr) << (c.layout ? c.layout : "none");
        EXPECT_EQ(question->evaluatorClass(), c.evaluator);
        // The same answer must come through the selector as through the direct call, since other
        // code may ask by name.
        EXPECT_EQ(obSend<OBClass*>(question.get(), obSel("evaluatorClass")), c.evaluator);
    }
    // If this class were null, the evaluator comparisons above could pass with null on both sides
    // and prove nothing.
    ASSERT_NE(obClassOf<RVWReviewMultiChoiceResponseEvaluator>(), nullptr);
}

TEST(HXWReviewQuestion, ChoicesAreFoundByIndexAndByIdentity) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0});
    // A null choice is dropped, so the count stays at the two made with the question.
    question->addChoice(nullptr);
    ASSERT_EQ(question->choiceCount(), 2u);
    EXPECT_EQ(question->indexForChoice(question->choiceAtIndex(1)), 1u);
    EXPECT_EQ(question->choiceAtIndex(2), nullptr);
    // OBNotFound is accepted as an index and gives null, so a failed indexForChoice() can be
    // passed straight on.
    EXPECT_EQ(question->choiceAtIndex(OBNotFound), nullptr);
    Ref<HXWReviewChoice> stranger = HXWReviewChoice::make();
    EXPECT_EQ(question->indexForChoice(stranger.get()), OBNotFound);
    EXPECT_EQ(question->indexForChoice(nullptr), OBNotFound);
    // A book's markup cannot grow a question without bound.
    for (uint64_t i = 0; i < HXWReviewMaximumChoiceCount + 5; ++i) question->addChoice(HXWReviewChoice::make());
    // Two choices were there and the loop offers the maximum plus five, so the last seven are
    // refused.
    EXPECT_EQ(question->choiceCount(), HXWReviewMaximumChoiceCount);
}

TEST(HXWReviewQuestion, AnEmptyTextChoiceHoldsASpaceAndAChoiceOfUnknownTypeHasNoContent) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewChoice> choice = HXWReviewChoice::make();
    choice->setContent(hxwReviewTestText(context.get(), ""));
    choice->setContentType(HXWReviewContentTypeStorage);
    ASSERT_TRUE(choice->contentStorage());
    EXPECT_EQ(choice->contentStorage()->string(), " ");
    EXPECT_FALSE(choice->contentImage());
    // The content is still set; an unknown type alone is enough to make both accessors return
    // nothing.
    choice->setContentType("RVWPStorageX");
    EXPECT_FALSE(choice->contentStorage());
    EXPECT_FALSE(choice->contentImage());

    Ref<HXWReviewChoice> picture = HXWReviewChoice::make();
    picture->setContent(RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(8, 4, 0xFF0000, 0x00FF00), "a.png", context.get()));
    picture->setContentType(HXWReviewContentTypeData);
    EXPECT_TRUE(picture->contentImage());
    EXPECT_FALSE(picture->contentStorage());
}

TEST(HXWReviewQuestion, TheReferenceImageCountsOnlyWithBothItsDataAndItsType) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeImageWithTargets, {1, 1});
    question->setReferenceContentType("RVPData");
    question->setReferenceContentSize({300, 200});
    question->setReferenceContentPlacement(HXWReviewPlacementLeft);
    // Type, size and placement are set but the data is missing, so the size reads as 0 by 0 and
    // not 300 by 200.
    EXPECT_EQ(question->imageInfo(), nullptr);
    EXPECT_EQ(question->imagePlacement(), HXWReviewPlacementUnspecified);
    EXPECT_EQ(question->imageSize().width, 0);
    EXPECT_EQ(question->imageSize().height, 0);

    question->setReferenceContent(RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(30, 20, 0, 0), "r.png", context.get()));
    EXPECT_EQ(question->imagePlacement(), HXWReviewPlacementLeft);
    // The picture is made with 30 and 20, yet the width is 300: the declared size is reported, not
    // the picture's own.
    EXPECT_EQ(question->imageSize().width, 300);
    RVDImageInfo* info = question->imageInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(question->imageInfo(), info) << "made once";
    EXPECT_EQ(info->imageData(), question->referenceContent());
    EXPECT_TRUE(info->mediaStyle());
    EXPECT_EQ(info->accessibilityDescription(), "Picture");
}

TEST(HXWReviewQuestion, TextChoicesWithoutAFontGetOneWhenTheLastChoiceArrives) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // The count is announced before any choice exists; the question waits for that many before it
    // settles the fonts. The prompt is always 30 points, so a result of 20 cannot have come from
    // it.
    auto makeQuestion = [&](std::optional<std::string> promptFont, uint64_t count) {
        Ref<HXWReviewQuestion> question =
            HXWReviewQuestion::makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription(
                context.get(), HXWReviewQuestionTypeMultipleChoice, true, count, "", "");
        question->setPrompt(hxwReviewTestText(context.get(), "Which?", std::move(promptFont), 30.0));
        return question;
    };

    // No valid style among them: a 20-point variation in the prompt's font.
    Ref<HXWReviewQuestion> question = makeQuestion(std::string("Georgia"), 2);
    // This choice has a size but no font. Property 16 is read here as the font name and 17 as the
    // size.
    question->addChoice(textChoice(context.get(), std::nullopt, 12.0));
    EXPECT_FALSE(firstStyle(question->choiceAtIndex(0)->contentStorage())->overridePropertyMap()->containsProperty(16))
        << "nothing changes before the last announced choice";
    // A font without a size is not a valid style either. This is the second of two announced
    // choices, so both are now restyled: Georgia at 20 replaces the 12 of the first and the Futura
    // of the second.
    question->addChoice(textChoice(context.get(), std::string("Futura"), std::nullopt));
    for (uint64_t i = 0; i < 2; ++i) {
        Ref<RVSStyle> style = firstStyle(question->choiceAtIndex(i)->contentStorage());
        EXPECT_EQ(style->valueForProperty(16).string(), "Georgia") << i;
        EXPECT_EQ(style->valueForProperty(17).doubleValue(), 20) << i;
    }

    // The prompt has no font name: the system font's.
    Ref<HXWReviewQuestion> plain = makeQuestion(std::nullopt, 1);
    plain->addChoice(textChoice(context.get(), std::nullopt, std::nullopt));
    EXPECT_EQ(firstStyle(plain->choiceAtIndex(0)->contentStorage())->valueForProperty(16).string(),
              RVUFont::systemFontOfSize(20)->fontName());

    // A valid style among them goes to the others; the valid one keeps its own.
    Ref<HXWReviewQuestion> mixed = makeQuestion(std::string("Georgia"), 3);
    mixed->addChoice(textChoice(context.get(), std::nullopt, std::nullopt));
    mixed->addChoice(textChoice(context.get(), std::string("Futura"), 16.0));
    Ref<HXWReviewChoice> picture = HXWReviewChoice::make();
    // A choice without any content still counts as the third of three, so it sets off the styling
    // though it has no text to style.
    mixed->addChoice(picture);
    Ref<RVSStyle> valid = firstStyle(mixed->choiceAtIndex(1)->contentStorage());
    // The unstyled choice ends with the valid one's style, so neither the prompt's Georgia nor the
    // 20 points is used here.
    EXPECT_EQ(firstStyle(mixed->choiceAtIndex(0)->contentStorage()), valid);
    EXPECT_EQ(valid->valueForProperty(17).doubleValue(), 16);
}
