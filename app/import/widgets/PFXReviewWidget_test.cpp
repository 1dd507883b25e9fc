/*
 * Builds small HTML review widgets as strings, reads them through the shared widget fixture and
 * checks the review info that comes out. The string helpers nest, with answers going into a
 * question and questions into a widget, so each test spells out just the part it is about. One
 * test skips the HTML and sets an answer's target region and geometry directly to check the
 * placement hint.
 */
#include "app/import/widgets/PFXReviewWidget.h"

#include "app/import/widgets/PFXReviewWidgetAnswer2.h"
#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// Both arguments are spliced into the markup unescaped: the attributes must arrive as complete
// name="value" pairs, and the paragraphs as finished elements.
std::string text(const std::string& paragraphs, const std::string& attributes = "") {
    return "<div data-widget-object-type=\"review-text\" " + attributes + ">" + paragraphs + "</div>";
}

// The title and the prompt are fixed, so questions differ by type and answers alone. An empty
// answers string gives a question with a prompt and no answer, which the bound test relies on.
std::string question(const char* type, const std::string& answers) {
    return std::string("<div data-widget-object-type=\"") + type +
           "\" title=\"Q\"><div data-widget-object-type=\"review-title\"><p>Which?</p></div>" + answers + "</div>";
}

// Looks in the paginated body only. The tests assert the pointer before using it, since a read
// that produced no review has nothing to return.
HXWReviewInfo* reviewOf(const WidgetRead& read) { return read.first<HXWReviewInfo>(read.paginated()); }

TEST(PFXReviewWidget, QuestionsTheirChoicesAndWeights) {
    WidgetRead read(widget("review", "id=\"r\"",
                           question("multiple-choice-question",
                                    text("<p>One</p>", "data-review-answer-weight=\"1\" title=\"\" alt=\"first\"") +
                                        text("<p>Two</p>", "data-review-answer-weight=\"nan\"")) +
                               question("associate-question", text("<p>A</p><p>B</p><p>C</p>")) +
                               question("multiple-choice-question", text("<p>A</p><p>B</p><p>C</p>"))));
    HXWReviewInfo* review = reviewOf(read);
    ASSERT_TRUE(review);
    ASSERT_EQ(review->questionCount(), 3u);
    HXWReviewQuestion* first = review->questionAtIndex(0);
    ASSERT_EQ(first->choices().size(), 2u);
    EXPECT_EQ(first->choices()[0]->fraction(), 1);
    EXPECT_EQ(first->choices()[0]->accessibilityDescription(), "first") << "an empty title gives way to alt";
    // C number parsing accepts "nan" as a value, so this row tells a check for a real number apart
    // from a check that parsing merely succeeded.
    EXPECT_EQ(first->choices()[1]->fraction(), 0) << "a weight that is no number reads as none";
    EXPECT_TRUE(first->isText());
    // Takes the first choice unchecked, so the question must have one. Content that is not a text
    // storage counts as 0 paragraphs, which fails the comparison instead of crashing.
    auto paragraphsOf = [](HXWReviewQuestion* q) {
        auto* storage = dynamic_cast<RVWPStorage*>(q->choices()[0]->content());
        return storage ? storage->paragraphCount() : 0;
    };
    // The second and third questions hold the same three-paragraph answer and differ in type
    // alone, so the counts 1 and 3 come from the type.
    EXPECT_EQ(paragraphsOf(review->questionAtIndex(1)), 1u) << "an association keeps the first paragraph";
    EXPECT_EQ(paragraphsOf(review->questionAtIndex(2)), 3u);
}

// Every answer's content is registered under an identifier of its own (a text answer's storage already has
// the one its first paragraph gave it).
TEST(PFXReviewWidget, EachAnswerIsKeptUnderItsOwnIdentifier) {
    // The same two answers go into both questions, so identical markup repeats within one widget
    // and the identifiers cannot differ just because the text does.
    const std::string two = text("<p>x</p>") + text("<p>y</p>");
    WidgetRead read(widget("review", "id=\"r\"",
                           pfxwidgets::rect(20, 10, "data-widget-object-type=\"title\"") +
                               question("multiple-choice-question", two) + question("multiple-choice-question", two)));
    HXWReviewInfo* review = reviewOf(read);
    ASSERT_TRUE(review && review->questionCount() == 2);
    HXModelContentNodeBody* body = read.state->paginatedState()->contentNodeBody();
    std::vector<std::string> ids;
    // Two questions with two answers each give four identifiers, looked up by the content object
    // and not by the choice that holds it.
    for (uint64_t q = 0; q < 2; ++q)
        for (const Ref<HXWReviewChoice>& choice : review->questionAtIndex(q)->choices()) ids.push_back(body->nodeUniqueIDForInfo(choice->content()));
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 4u);
    // The set above would accept one empty identifier as a distinct value, so a single
    // unregistered answer is caught only here.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string()), 0);
}

// Rows are dx, dy and the expected hint, numbered as for content placement: 1 top, 2 right, 3
// bottom, 4 left. Swapping 10, 12 for 12, 10 turns bottom into right, and rows with equal offsets,
// such as 10, 10, expect top.
TEST(PFXReviewWidget, PlacardPlacementFollowsWhereTheAnswerSits) {
    struct Case {
        double dx, dy;
        int32_t hint;
    } cases[] = {{10, 12, 3}, {10, 10, 1}, {12, 10, 2}, {-12, 10, 4}, {0, 0, 1}, {0, -12, 1}};
    for (const Case& c : cases) {
        Ref<PFXReviewWidgetAnswer2> answer = PFXReviewWidgetAnswer2::make();
        // The target is a square of side 20 with a corner at the origin, and the answer below has
        // the same size, so the rows vary in position alone.
        answer->setTargetRegion(PFXBezierPathFromSVGPathString("M 0 0 L 20 0 L 20 20 L 0 20 Z"));
        answer->setAnswerGeometry(RVDInfoGeometry::makeWithPosition_size_angle({GFFloat(c.dx), GFFloat(c.dy)}, {20, 20}));
        EXPECT_EQ(answer->placementHint(), c.hint) << c.dx << "," << c.dy;
    }
}

TEST(PFXReviewWidget, QuestionsAndAnswersPastTheBoundAreSkipped) {
    std::string answers;
    // Two more than the bound, so a reader that stopped one too late would still be noticed.
    for (uint32_t i = 0; i < PFXWidgetPartBound::kMaximumParts + 2; ++i) answers += text("<p>a</p>");
    std::string questions;
    for (uint32_t i = 0; i < PFXWidgetPartBound::kMaximumParts + 2; ++i) questions += question("multiple-choice-question", "");
    // The first widget overfills one question with answers; the second overfills the widget with
    // questions that have no answers. Each bound is thus reached on its own.
    WidgetRead read(widget("review", "", question("multiple-choice-question", answers)) + widget("review", "", questions));
    std::vector<Ref<OBObject>> drawables = WidgetRead::drawablesIn(read.paginated());
    ASSERT_EQ(drawables.size(), 2u);
    auto* many = dynamic_cast<HXWReviewInfo*>(drawables[0].get());
    auto* long_ = dynamic_cast<HXWReviewInfo*>(drawables[1].get());
    ASSERT_TRUE(many && long_);
    EXPECT_EQ(many->questionAtIndex(0)->choices().size(), PFXWidgetPartBound::kMaximumParts);
    // Questions without answers still count towards the bound and stay in the review, although
    // they are reported.
    EXPECT_EQ(long_->questionCount(), PFXWidgetPartBound::kMaximumParts);
    EXPECT_TRUE(read.reported("PFXReviewWidget:: bad answer array")) << "a question without answers";
}

}  // namespace
