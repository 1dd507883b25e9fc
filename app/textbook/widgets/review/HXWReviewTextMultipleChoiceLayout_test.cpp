/*
 * Checks how the text multiple-choice layout shares its room between the answers and a reference
 * picture. Most tests replace the measuring of the answers with simple arithmetic, so the expected
 * frames can be worked out by hand, while the last one uses real answers. The host object supplies
 * the mode, the expanded flag and the room; a test sets these before it builds a layout, or calls
 * invalidateSize on one that has already measured.
 */
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayout.h"

#include "app/textbook/widgets/review/HXWReviewQuestionLayoutTesting.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hxwreviewquestiontest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Answers whose text runs 400 points on one line of 20; narrower, they wrap into more lines.
class TSizedTextChoiceLayout : public HXWReviewTextMultipleChoiceLayout {
public:
    // The static flag registers the subclass on the first call only, however many layouts are
    // made. Registration has to come before the instance is set up, since the dispatched entry is
    // what sends the layout's measuring to sizeFor.
    static Ref<TSizedTextChoiceLayout> make(HXWReviewQuestion* question, OBObject* delegate) {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TSizedTextChoiceLayout, HXWReviewTextMultipleChoiceLayout>("THXWSizedTextChoiceLayout")
                .dispatched("p_answersSizeForWidth:", &TSizedTextChoiceLayout::sizeFor);
            return true;
        }();
        (void)once;
        Ref<TSizedTextChoiceLayout> layout = adopt(new TSizedTextChoiceLayout());
        layout->initWithQuestion_index_delegate(question, 0, delegate);
        return layout;
    }
    GFSize sizeFor(double width) {
        ++measured;
        // The width is held between 1 and the natural width, which also keeps the division below
        // from dividing by 0. With 400 natural, a width of 402 gives 400 by 20, 285 gives two
        // lines and 40 high, and 0 gives a width of 1.
        const double used = std::min(std::max(width, 1.0), natural);
        return {GFFloat(used), GFFloat(20 * std::ceil(natural / used))};
    }
    double natural = 400;
    // Counts the measurements, so the search tests can put a bound on the work and not just on the
    // result.
    int measured = 0;
};

class HXWReviewTextMultipleChoiceLayoutTest : public ::testing::Test {
protected:
    Ref<HXWReviewQuestion> question(GFSize image, HXWReviewPlacement placement) {
        Ref<HXWReviewQuestion> q = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 0, 0, 0});
        // Only a size of exactly 0 by 0 means no picture. A size with a negative, infinite or NaN
        // side still gives the question one, which the test of unusable sizes relies on.
        if (image.width != 0 || image.height != 0) giveReferencePicture(context.get(), q.get(), image, placement);
        return q;
    }
    Ref<TSizedTextChoiceLayout> layout(HXWReviewQuestion* q) { return TSizedTextChoiceLayout::make(q, host.get()); }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TQuestionHost> host = TQuestionHost::make();
};

TEST_F(HXWReviewTextMultipleChoiceLayoutTest, ModesAndPlacementsChooseTheAnswersWidthAndThePicturesPlace) {
    struct Case {
        const char* name;
        int64_t mode;
        bool expanded;
        GFSize room, image;
        HXWReviewPlacement placement;
        // As the cases show, 0 is no picture, 1 is on top and 2 is at the right.
        int64_t shownPlacement;
        // Two points more than the measured answers, so the full 400 points read as 402.
        double answersWidth;
        GFSize imageSize;
    };
    // Beside a picture, the answers get the room less the picture and a gap of 15: 600 - 300 - 15
    // = 285. A 700 point picture leaves less than nothing, which measures as 1. When expanded, 400
    // - 300 - 15 = 85 is raised to 150, and the picture is cut to 400 - 152 - 15 = 233 wide. On
    // top, a 300 by 900 picture in a height of 400 is scaled by 4/9 to 133.3 wide.
    const Case cases[] = {
        {"no picture: the whole width", 0, false, {600, 400}, {0, 0}, HXWReviewPlacementRight, 0, 402, {0, 0}},
        {"beside, not expanded: no lower bound", 0, false, {600, 400}, {300, 200}, HXWReviewPlacementRight, 2, 285 + 2, {300, 200}},
        {"beside, too wide a picture: the width reads as 0", 0, false, {600, 400}, {700, 200}, HXWReviewPlacementRight, 2, 1 + 2,
         {600, GFFloat(600 / 3.5)}},
        {"beside, expanded: at least 150, the picture takes the rest", 0, true, {400, 400}, {300, 200}, HXWReviewPlacementRight, 2, 150 + 2,
         {400 - 152 - 15, GFFloat((400 - 152 - 15) / 1.5)}},
        {"compact width puts the picture on top", 1, true, {600, 400}, {300, 200}, HXWReviewPlacementRight, 1, 402, {300, 200}},
        {"compact height puts it at the right", 2, true, {600, 400}, {100, 100}, HXWReviewPlacementTop, 2, 402, {100, 100}},
        {"a picture larger than the room shrinks, keeping its shape", 0, false, {600, 400}, {1200, 800}, HXWReviewPlacementTop, 1, 402,
         {600, 400}},
        {"a tall picture is cut to the room's height", 0, false, {600, 400}, {300, 900}, HXWReviewPlacementTop, 1, 402,
         {GFFloat(400.0 / 3), 400}},
        {"never larger than its natural size", 0, true, {600, 400}, {100, 100}, HXWReviewPlacementRight, 2, 402, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->mode = c.mode;
        host->expanded = c.expanded;
        host->room = c.room;
        Ref<HXWReviewQuestion> q = question(c.image, c.placement);
        // Each case gets a new layout after the host is set, so no size measured for the case
        // before can be left over.
        Ref<TSizedTextChoiceLayout> l = layout(q.get());
        EXPECT_EQ(l->p_imagePlacement(), c.shownPlacement);
        EXPECT_NEAR(l->answersSize().width, c.answersWidth, 0.01);
        EXPECT_NEAR(l->imageSize().width, c.imageSize.width, 0.01);
        EXPECT_NEAR(l->imageSize().height, c.imageSize.height, 0.01);
    }
}

TEST_F(HXWReviewTextMultipleChoiceLayoutTest, TooTallBesideThePictureTheWidthGrowsByABoundedSearch) {
    host->expanded = true;
    host->room = {600, 30};  // one line of answers fits, two do not
    Ref<HXWReviewQuestion> q = question({300, 200}, HXWReviewPlacementRight);
    Ref<TSizedTextChoiceLayout> l = layout(q.get());
    // The search starts from 600 - 300 - 15 = 285, where the answers need two lines, 40 points in
    // a room of 30. One line needs the full 400, so the picture has to give up width.
    const double width = l->answersSize().width - 2;
    EXPECT_GE(width, 400) << "wide enough for one line";
    EXPECT_LE(width, 401) << "to within a point";
    EXPECT_LE(l->measured, 2 + HXWReviewTextMultipleChoiceLayout::kMaximumSearchSteps);

    l->natural = 1000;  // never fits: the search stops at the widest it may go, 600 − 15 − 150
    // Drops the remembered size, which still belongs to the shorter text. Even at 435 points a
    // text of 1000 takes three lines, 60 high, so no width within the limit fits.
    l->invalidateSize();
    EXPECT_NEAR(l->answersSize().width - 2, 435, 1);

    // A search over a range no book could give still ends within its steps.
    l->measured = 0;
    // No answers are as low as -1, so no width ever satisfies the search. Halving a range of 1e300
    // down to a point would take about 1000 steps, so it is the step limit that ends it.
    const double found = l->p_binSearchAnswersWidth_maxWidth_naturalWidth_height(0, 1e300, 1e301, -1);
    EXPECT_LE(l->measured, HXWReviewTextMultipleChoiceLayout::kMaximumSearchSteps);
    EXPECT_TRUE(std::isfinite(found));
    l->measured = 0;
    l->p_binSearchAnswersWidth_maxWidth_naturalWidth_height(0, std::numeric_limits<double>::infinity(), kNaN, kNaN);
    EXPECT_EQ(l->measured, 0) << "an endless range is not searched";
}

TEST_F(HXWReviewTextMultipleChoiceLayoutTest, FramesCentreTheContentAndMoveAPictureOnTopWhenExpanded) {
    Ref<HXWReviewQuestion> q = question({300, 200}, HXWReviewPlacementTop);
    Ref<TSizedTextChoiceLayout> l = layout(q.get());
    // Centred across the room: (600 - 300) / 2 = 150.
    EXPECT_EQ(l->imageFrame(), (GFRect{{150, 0}, {300, 200}}));
    // Across, (600 - 402) / 2 = 99. Down, the answers start after the picture and a gap of 6, and
    // are centred in the 194 points left: 206 + (194 - 20) / 2 = 293.
    EXPECT_EQ(l->answersFrame(), (GFRect{{99, 293}, {402, 20}})) << "below the picture, centred in the height left";
    EXPECT_EQ(l->contentSize(), (GFSize{600, 400}));

    host->expanded = true;
    // The content takes 200 + 6 + 20 = 226 points, which leaves 40, and a quarter of that is the
    // 10 expected below.
    host->room = {600, 266};  // 40 points to spare
    l->invalidateSize();
    EXPECT_EQ(l->imageFrame().origin.y, 10) << "a quarter of the spare height";

    host->expanded = false;
    host->room = {600, 400};
    // The answers get 600 - 200 - 15 = 385 points, plus 2. Together with the picture and the gap
    // that is 602, two more than the room, so the centring offset is held at 0.
    Ref<TSizedTextChoiceLayout> side = layout(question({200, 200}, HXWReviewPlacementRight).get());
    EXPECT_EQ(side->imageFrame().origin.x, 400) << "at the right edge";
    EXPECT_EQ(side->answersFrame().origin.x, 0) << "(600 − 387 − 200 − 15) / 2 is below 0";
    EXPECT_EQ(side->layoutForChoiceIndex(5), nullptr) << "5 answers";
    EXPECT_NE(side->layoutForChoiceIndex(4), nullptr);
}

TEST_F(HXWReviewTextMultipleChoiceLayoutTest, UnsupportedPlacementsAndUnusableSizesLayOutTheAnswersAlone) {
    for (HXWReviewPlacement placement : {HXWReviewPlacementLeft, HXWReviewPlacementBottom}) {
        SCOPED_TRACE(placement);
        Ref<TSizedTextChoiceLayout> l = layout(question({100, 100}, placement).get());
        OBAssertionCapture capture;
        EXPECT_EQ(l->imageFrame(), GFRectZero);
        // No height is set aside for the picture: (400 - 20) / 2 = 190.
        EXPECT_EQ(l->answersFrame(), (GFRect{{99, 190}, {402, 20}})) << "left centred";
        // Both frames have been asked for by now, so two is the total for the pair of calls.
        ASSERT_EQ(capture.reports().size(), 2u);
        EXPECT_EQ(capture.reports()[0].message, "Unsupported image placement: " + std::to_string(int(placement)));
        EXPECT_EQ(capture.reports()[0].line, 442);
        EXPECT_EQ(capture.reports()[1].line, 492);
    }
    // Sizes from the book that are not numbers, infinite or negative read as 0.
    for (GFSize bad : {GFSize{GFFloat(kNaN), 200}, GFSize{std::numeric_limits<GFFloat>::infinity(), 100}, GFSize{-50, 100}}) {
        Ref<TSizedTextChoiceLayout> l = layout(question(bad, HXWReviewPlacementTop).get());
        EXPECT_EQ(l->imageSize(), (GFSize{0, 0}));
        EXPECT_EQ(l->imageFrame(), GFRectZero);
    }
    // An unusable room must not spread into the results: the NaN width and the negative height
    // both read as 0, and the answers still get a finite width.
    host->room = {GFFloat(kNaN), -10};
    Ref<TSizedTextChoiceLayout> l = layout(question({100, 100}, HXWReviewPlacementRight).get());
    EXPECT_EQ(l->minContentSize(), (GFSize{0, 0}));
    EXPECT_TRUE(std::isfinite(l->answersSize().width));
    EXPECT_EQ(l->contentSize().width, 0);
}

TEST_F(HXWReviewTextMultipleChoiceLayoutTest, RealAnswersStackTwentyPointsApartAsWideAsTheAnswers) {
    Ref<HXWReviewQuestion> q = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 0});
    Ref<HXWReviewTextMultipleChoiceLayout> l = HXWReviewTextMultipleChoiceLayout::makeWithQuestion_index_delegate(q.get(), 0, host.get());
    ASSERT_EQ(l->answerLayouts().size(), 3u);
    const GFRect answers = l->answersFrame();
    EXPECT_GT(answers.size.width, HXWReviewTextAnswerStyleProvider::kTextIndent);
    EXPECT_LT(answers.size.width, 600) << "as wide as the widest answer";
    double heights = 0;
    for (const auto& answer : l->answerLayouts()) {
        // The stack is as wide as its widest answer, and that width must have been handed back to
        // the narrower answers too.
        EXPECT_EQ(answer->p_maxTextWidth(), answers.size.width) << "each answer as wide as the stack";
        heights += answer->answerHeight();
    }
    // Three answers have two gaps of 20 between them; the half point allows for rounding.
    EXPECT_NEAR(answers.size.height, heights + 2 * 20, 0.5);
}

}  // namespace
