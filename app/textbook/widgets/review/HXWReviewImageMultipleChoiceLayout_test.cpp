/*
 * Checks how picture answers are laid out in a grid: the row and column counts, the cell frames,
 * and what happens with unusable sizes. Most tests use a subclass that answers p_imageSize with a
 * given size, so the numbers are exact and no picture is decoded. The fixture's host supplies the
 * layout mode and the room, and both are set before a grid is asked for its counts or frames. The
 * last test uses the real class, because there the reading of the picture size is itself under
 * test.
 */
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceLayout.h"

#include "app/textbook/widgets/review/HXWReviewQuestionLayoutTesting.h"

#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hxwreviewquestiontest;

namespace {

// Picture answers of a given size, without decoding pictures.
class TSizedImageChoiceLayout : public HXWReviewImageMultipleChoiceLayout {
public:
    static Ref<TSizedImageChoiceLayout> make(HXWReviewQuestion* question, OBObject* delegate, GFSize image) {
        // The static's initializer runs once per process, before the first object is made, so the
        // class is registered a single time however many grids the tests build.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TSizedImageChoiceLayout, HXWReviewImageMultipleChoiceLayout>("THXWSizedImageChoiceLayout")
                .dispatched("p_imageSize", &TSizedImageChoiceLayout::imageSize);
            return true;
        }();
        (void)once;
        Ref<TSizedImageChoiceLayout> layout = adopt(new TSizedImageChoiceLayout());
        // Set ahead of init, so the size is in place for whatever asks for it from then on.
        layout->image = image;
        layout->initWithQuestion_index_delegate(question, 0, delegate);
        return layout;
    }
    GFSize imageSize() { return image; }
    GFSize image;
};

class HXWReviewImageMultipleChoiceLayoutTest : public ::testing::Test {
protected:
    Ref<TSizedImageChoiceLayout> grid(size_t n, GFSize image) {
        // The length of the vector is the number of choices; each fraction is 0, since the grid
        // tests need no right answer.
        Ref<HXWReviewQuestion> q = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, std::vector<double>(n, 0), false);
        questions.push_back(q);
        return TSizedImageChoiceLayout::make(q.get(), host.get(), image);
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TQuestionHost> host = TQuestionHost::make();
    std::vector<Ref<HXWReviewQuestion>> questions;
};

TEST_F(HXWReviewImageMultipleChoiceLayoutTest, RowsAndColumnsFollowTheCountTheModeAndThePicturesShape) {
    struct Case {
        size_t n;
        int64_t mode;
        GFSize room, image;
        uint64_t rows, columns;
    };
    // Reads as count, mode, room, picture size, then expected rows and columns. Five choices in
    // mode 0 give 2 × 3 with one cell empty; ten give 4 × 3 with a single choice in the last row.
    // No choices still count as a 1 × 1 grid, which keeps the divisors above zero.
    const Case cases[] = {
        {0, 0, {600, 400}, {100, 100}, 1, 1},   {1, 0, {600, 400}, {100, 100}, 1, 1},
        {2, 0, {600, 200}, {100, 100}, 1, 2},   // wide area: side by side
        {2, 0, {200, 600}, {100, 100}, 2, 1},   // tall narrow area: one above the other
        {2, 2, {200, 600}, {100, 100}, 1, 2},   {2, 1, {600, 200}, {100, 100}, 2, 1},
        {5, 0, {600, 400}, {100, 100}, 2, 3},   {5, 1, {600, 400}, {200, 100}, 5, 1},  // compact width, wide pictures
        {5, 1, {600, 400}, {100, 100}, 3, 2},   {8, 2, {600, 400}, {100, 100}, 2, 4},
        {10, 0, {600, 400}, {100, 100}, 4, 3},  {10, 1, {600, 400}, {100, 100}, 5, 2},
        {3, 1, {600, 400}, {100, 0}, 2, 2},     // no picture height: not "wide"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " in mode " + std::to_string(c.mode));
        // Mode and room go to the host first, and each case builds a new layout, so no counts from
        // the case before can be reused.
        host->mode = c.mode;
        host->room = c.room;
        Ref<TSizedImageChoiceLayout> l = grid(c.n, c.image);
        EXPECT_EQ(l->rowCount(), c.rows);
        EXPECT_EQ(l->columnCount(), c.columns);
    }
}

TEST_F(HXWReviewImageMultipleChoiceLayoutTest, CellsFillTheShrunkGridAndAShortLastRowMovesHalfACell) {
    host->room = {600, 400};
    Ref<TSizedImageChoiceLayout> five = grid(5, {200, 200});
    // 3 × 200 + 12 by 2 × 200 + 6 shrinks into 600 × 400.
    const GFRect content = five->contentFrame();
    EXPECT_LE(content.size.width, 600);
    EXPECT_LE(content.size.height, 400);
    // The cell is derived from the content frame: three columns have two gaps of 6, hence the 12.
    // A content width of 600 would give floor(588 / 3) = 196.
    const GFFloat cell = std::floor((content.size.width - 12) / 3);
    EXPECT_EQ(five->p_frameForChoiceIndex(0), (GFRect{content.origin, {cell, std::floor((content.size.height - 6) / 2)}}));
    EXPECT_EQ(five->p_frameForChoiceIndex(2).origin.x, content.origin.x + 2 * (cell + 6));
    // Index 3 opens the second row. The shift is half the cell without the gap, so a cell of 196
    // moves by 98.
    EXPECT_EQ(five->p_frameForChoiceIndex(3).origin.x, content.origin.x + std::floor(cell / 2)) << "the last row of 2 centred";

    Ref<TSizedImageChoiceLayout> ten = grid(10, {100, 100});
    const GFRect tenth = ten->p_frameForChoiceIndex(9);
    const GFRect first = ten->p_frameForChoiceIndex(0);
    // With three columns, index 9 is in row 9 / 3 = 3 and column 9 % 3 = 0, so it lies three cells
    // and three gaps below the first. Its shift is half a cell, the same as for the row of two
    // above.
    EXPECT_EQ(tenth.origin.y, first.origin.y + 3 * (first.size.height + 6)) << "in the fourth row";
    EXPECT_EQ(tenth.origin.x, first.origin.x + std::floor(first.size.width / 2));
    EXPECT_EQ(ten->layoutForChoiceIndex(10), nullptr);
    EXPECT_NE(ten->layoutForChoiceIndex(9), nullptr);
}

TEST_F(HXWReviewImageMultipleChoiceLayoutTest, UnusableSizesReadAsZeroAndNoCellDividesByAnEmptyGrid) {
    const GFFloat nan = std::numeric_limits<GFFloat>::quiet_NaN(), inf = std::numeric_limits<GFFloat>::infinity();
    // Each bad picture size is tried with a good room and with a bad one, since either can bring a
    // NaN or a negative number into the division.
    for (GFSize bad : {GFSize{nan, 100}, GFSize{inf, inf}, GFSize{-100, 50}, GFSize{0, 0}}) {
        for (GFSize room : {GFSize{600, 400}, GFSize{nan, -5}}) {
            host->room = room;
            Ref<TSizedImageChoiceLayout> l = grid(3, bad);
            const GFRect content = l->contentFrame();
            EXPECT_TRUE(std::isfinite(content.origin.x) && std::isfinite(content.size.width) && std::isfinite(content.size.height));
            for (uint64_t i = 0; i < 3; ++i) {
                const GFRect cell = l->p_frameForChoiceIndex(i);
                EXPECT_TRUE(std::isfinite(cell.origin.x) && std::isfinite(cell.origin.y)) << i;
                EXPECT_GE(cell.size.width, 0);
                EXPECT_GE(cell.size.height, 0);
            }
        }
    }
    // Asked for a cell before the grid was counted, the layout counts it first.
    host->room = {600, 400};
    Ref<TSizedImageChoiceLayout> fresh = grid(4, {100, 100});
    EXPECT_EQ(fresh->p_frameForChoiceIndex(3).size.width, fresh->p_frameForChoiceIndex(0).size.width);
}

TEST_F(HXWReviewImageMultipleChoiceLayoutTest, ThePictureSizeIsThatOfTheFirstChoiceWithAPicture) {
    Ref<HXWReviewQuestion> q = pictureQuestion(context.get(), {1, 0, 0}, {40, 30});
    q->choiceAtIndex(1)->setContent(pictureData(context.get(), {20, 60}, GFColor::makeGray(0)));
    // Choice 0 is no longer a picture, and choice 2 keeps the 40 × 30 one, so only a search that
    // stops at choice 1 finds the tall picture.
    q->choiceAtIndex(0)->setContentType(HXWReviewContentTypeStorage);  // not a picture
    Ref<HXWReviewImageMultipleChoiceLayout> l = HXWReviewImageMultipleChoiceLayout::makeWithQuestion_index_delegate(q.get(), 0, host.get());
    const GFSize second = q->choiceAtIndex(1)->contentImage()->size();
    EXPECT_EQ(l->p_imageSize(), second);
    // Compares the shape, 20 × 3 = 60, and so holds at whatever scale the image reports its size.
    EXPECT_EQ(second.width * 3, second.height) << "the tall picture";
    EXPECT_EQ(l->answerLayouts().size(), 3u);
}

}  // namespace
