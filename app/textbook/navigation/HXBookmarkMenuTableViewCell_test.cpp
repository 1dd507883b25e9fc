/*
 * Checks the bookmark cell's initial setup, its row geometry for a short and an overlong title,
 * and the names it registers with the runtime. The layout test reuses one cell for both titles,
 * and the registration test needs no cell at all.
 */
#include "app/textbook/navigation/HXBookmarkMenuTableViewCell.h"

#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/textbook/documentview/HXAspectFitImageView.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class HXBookmarkMenuTableViewCellTest : public UXToolkitTest {};

// Thumbnail, title and page number from the left, centred on the row; a long title gives way to the page number.
TEST_F(HXBookmarkMenuTableViewCellTest, TheThumbnailTitleAndPageNumberSitInARowAndTheTitleGivesWay) {
    // Going through the factory also proves that the registered initialiser ran: without it the
    // subviews read below would be null.
    Ref<HXBookmarkMenuTableViewCell> cell = HXBookmarkMenuTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "BookmarkCell");
    EXPECT_EQ(cell->reuseIdentifier(), "BookmarkCell");
    EXPECT_EQ(cell->thumbnail()->preferredMaxLayoutHeight(), 45);
    EXPECT_EQ(cell->thumbnail()->layer()->borderWidth(), 1 / UXScreen::mainScreen()->scale());
    EXPECT_EQ(cell->bookmarkTitleLabel()->font()->pointSize(), 17);
    struct Case {
        const char* title;
        const char* page;
    };
    // The second title wants more room than the row has, and its number is wider, so the title's
    // limit moves left as well.
    const Case cases[] = {{"1.2: Rivers", "14"}, {"A section title far too long to fit beside its page number in the row", "1,204"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        cell->setFrame({{0, 0}, {340, 58}});
        cell->bookmarkTitleLabel()->setText(c.title);
        cell->pageNumberLabel()->setText(c.page);
        // The frame is the same for both cases, so layout is requested explicitly after the texts
        // change; layoutIfNeeded then runs it at once, before the frames are read.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        const GFRect thumb = cell->thumbnail()->frame(), title = cell->bookmarkTitleLabel()->frame(), page = cell->pageNumberLabel()->frame();
        // Expected values are taken from the content view, since that is the space the cell lays
        // its subviews out in.
        const GFFloat width = cell->contentView()->bounds().size.width, mid = cell->contentView()->bounds().size.height / 2;
        EXPECT_EQ(thumb.origin.x, 15);
        EXPECT_EQ(thumb.size.width, 60);
        // 15 inset + 60 thumbnail + 15 gap.
        EXPECT_EQ(title.origin.x, 90);
        EXPECT_EQ(page.origin.x + page.size.width, width - 15);
        EXPECT_EQ(page.size.width, cell->pageNumberLabel()->intrinsicContentSize().width) << "the page number keeps its width";
        // An upper limit is enough here: the title has to end at least 15 points before the
        // number.
        EXPECT_LE(title.origin.x + title.size.width, page.origin.x - 15);
        // Centres come from halved heights added to an origin, so the comparison allows for
        // floating-point rounding.
        for (GFRect r : {thumb, title, page}) EXPECT_DOUBLE_EQ(r.origin.y + r.size.height / 2, mid);
    }
}

// A plain TEST, because it only queries the class registry and creates no views.
TEST(HXBookmarkMenuTableViewCell, TheClassAndItsMembersAreRegistered) {
    // The ivar rows give the name without the member's underscore, followed by the object type
    // encoding with the class name in quotes.
    const std::vector<OBValidationRow> rows = {
        {OBValidationRow::KindOf, "HXBookmarkMenuTableViewCell", "UXTableViewCell"},
        {OBValidationRow::Ivar, "HXBookmarkMenuTableViewCell", "thumbnail", "@\"HXAspectFitImageView\""},
        {OBValidationRow::Ivar, "HXBookmarkMenuTableViewCell", "bookmarkTitleLabel", "@\"UXLabel\""},
        {OBValidationRow::Ivar, "HXBookmarkMenuTableViewCell", "pageNumberLabel", "@\"BETableViewCellPageNumberLabel\""},
        {OBValidationRow::OwnMethod, "HXBookmarkMenuTableViewCell", "initWithStyle:reuseIdentifier:"},
        {OBValidationRow::OwnMethod, "HXBookmarkMenuTableViewCell", "layoutSubviews"},
    };
    // The helper returns its failures as strings, so comparing with an empty list prints what is
    // wrong when a row fails.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}
