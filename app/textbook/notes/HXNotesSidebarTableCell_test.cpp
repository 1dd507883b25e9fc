// A notes sidebar row laid out for its count, migration state, title, subtitle, thumbnail and accessory, and
// its borders made on first demand.
#include "HXNotesSidebarTableCell.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The context is left empty, 40 by 40 at scale 1. That differs from the 58 by 58 frame expected of
// the thumbnail view, so a frame taken from the image's own size would fail the check.
Ref<UXImage> thumbnailImage() {
    UXGraphicsBeginImageContextWithOptions({40, 40}, false, 1);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

// Every test starts with a fresh cell, 320 wide and 58 high. The expected positions below, such as
// 320 less the count's width less 10, rest on that size.
class HXNotesSidebarTableCellTest : public UXToolkitTest {
protected:
    Ref<HXNotesSidebarTableCell> cell = HXNotesSidebarTableCell::makeWithReuseIdentifier("notesViewCell");
    HXNotesSidebarTableCellTest() { cell->setFrame({{0, 0}, {320, 58}}); }

    // Drives the row without a provider: the provider is cleared first, then the count and the
    // migration flag are written by key and the texts go straight to the labels. The forced layout
    // at the end is needed because the callers read frames right after this returns.
    void show(uint64_t count, bool migrating, const std::string& title, const std::string& subtitle, bool thumbnail, bool accessory) {
        cell->setSectionProvider(nullptr);
        obSetValueForKey(cell.get(), OBValue(count), "annotationCount");
        obSetValueForKey(cell.get(), OBValue(migrating), "needsMigration");
        cell->chapterName()->setText(title);
        cell->chapterLabel()->setText(subtitle);
        cell->chapterThumb()->setImage(thumbnail ? thumbnailImage() : nullptr);
        cell->chapterThumb()->setHidden(!thumbnail);
        cell->setAccessoryType(accessory ? UXTableViewCellAccessoryDisclosureIndicator : UXTableViewCellAccessoryNone);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
    // Measured in the count label's own font, so the expected widths follow the font the cell uses
    // and don't rest on fixed numbers.
    GFFloat textWidth(const std::string& text) {
        Ref<UXLabel> l = UXLabel::make();
        l->setFont(cell->countLabel()->font());
        l->setText(text);
        l->sizeToFit();
        return l->frame().size.width;
    }
};

}  // namespace

TEST_F(HXNotesSidebarTableCellTest, TheCountTitleAndSubtitleFollowTheirTextsAndTheThumbnail) {
    const std::string longTitle = "A chapter title far too long to stand on a single line of the sidebar";
    const GFFloat line = cell->chapterName()->font()->lineHeight();
    struct Case {
        uint64_t count;
        bool migrating;
        std::string title, subtitle;
        bool thumbnail, accessory;
        bool countShown;
        std::string countText;
        GFFloat countWidth;  // the label's width
        // Title and subtitle share textX: 73 is the 58 wide thumbnail plus 15, and 15 stands alone
        // without a thumbnail. A subtitleY of -1 means the subtitle's place is not checked.
        GFFloat textX, nameY, subtitleY;
        int64_t nameLines;
    };
    const GFFloat twelve = textWidth("12") + 7, ellipsis = textWidth("…") + 3;
    // A count of zero wins over migration: the label is hidden, its text is "0" and its width 16 +
    // 7 in both cases. With a count of 5, migration puts the ellipsis in place of the number. The
    // long title takes two lines, which lifts it from 29 to 19 and the subtitle from 9 to 3.
    const Case cases[] = {
        {12, false, "Cells", "Chapter 1", true, false, true, "12", twelve, 73, 29, 9, 1},
        {0, false, "Cells", "Chapter 1", true, false, false, "0", 16 + 7, 73, 29, 9, 1},
        {5, true, "Cells", "Chapter 1", true, false, true, "…", ellipsis, 73, 29, 9, 1},
        {0, true, "Cells", "Chapter 1", true, false, false, "0", 16 + 7, 73, 29, 9, 1},
        {12, false, longTitle, "Chapter 1", true, false, true, "12", twelve, 73, 19, 3, 2},
        {12, false, "Cells", "Chapter 1", false, false, true, "12", twelve, 15, 29, 9, 1},
        {12, false, "Cells", "", false, false, true, "12", twelve, 15, std::round((58 - line) / 2), -1, 1},
        {12, false, "Cells", "Chapter 1", false, true, true, "12", twelve, 15, 29, 9, 1},
    };
    for (const Case& c : cases) {
        show(c.count, c.migrating, c.title, c.subtitle, c.thumbnail, c.accessory);
        const std::string what = std::to_string(c.count) + (c.migrating ? " migrating " : " ") + c.title + (c.thumbnail ? " thumb" : "") +
                                 (c.accessory ? " accessory" : "");
        UXLabel* count = cell->countLabel();
        EXPECT_EQ(!count->isHidden(), c.countShown) << what;
        EXPECT_EQ(count->text(), c.countText) << what;
        EXPECT_FLOAT_EQ(count->frame().size.width, c.countWidth) << what;
        // The count keeps 10 from the right edge, and an accessory pushes it 20 further in.
        const GFFloat countX = 320 - c.countWidth - 10 - (c.accessory ? 20 : 0);
        EXPECT_FLOAT_EQ(count->frame().origin.x, countX) << what;
        EXPECT_EQ(count->frame().origin.y, std::round((58 - count->frame().size.height) / 2)) << what;
        // The title ends 15 before the count in both layouts. For a count 23 wide and no
        // accessory, countX is 287: with a thumbnail the column is 287 - 30 - 58 = 199 and ends at
        // 73 + 199 = 272, without one it is 257 and ends at 15 + 257 = 272.
        const GFFloat columnWidth = countX - 30 - (c.thumbnail ? 58 : 0);
        UXLabel* name = cell->chapterName();
        EXPECT_EQ(name->frame().origin.x, c.textX) << what;
        EXPECT_FLOAT_EQ(name->frame().size.width, columnWidth) << what;
        EXPECT_EQ(name->frame().origin.y, c.nameY) << what;
        EXPECT_EQ(name->numberOfLines(), c.nameLines) << what;
        EXPECT_FLOAT_EQ(name->frame().size.height, c.nameLines * line) << what;
        if (c.subtitleY >= 0) {
            EXPECT_EQ(cell->chapterLabel()->frame().origin.y, c.subtitleY) << what;
            EXPECT_EQ(cell->chapterLabel()->frame().origin.x, c.textX) << what;
        }
        if (c.thumbnail) {
            EXPECT_EQ(cell->chapterThumb()->frame(), (GFRect{{0, 0}, {58, 58}})) << what;
        }
    }
}

TEST_F(HXNotesSidebarTableCellTest, BordersAreMadeWhenFirstShownThenOnlyShownOrHidden) {
    EXPECT_FALSE(cell->topBorder());
    cell->setTopBorderVisible(false);
    EXPECT_FALSE(cell->topBorder()) << "hiding makes none";
    EXPECT_FALSE(cell->topBorderVisible());
    cell->setTopBorderVisible(true);
    cell->setBottomBorderVisible(true);
    cell->setImageBorderVisible(true);
    UXView* top = cell->topBorder();
    ASSERT_TRUE(top && cell->bottomBorder() && cell->imageBorder());
    EXPECT_TRUE(cell->topBorderVisible() && cell->bottomBorderVisible() && cell->imageBorderVisible());
    EXPECT_EQ(top->tag(), HXNotesSidebarTableCell::kBorderTag);
    // The border frames are compared after a layout pass, which this call forces.
    show(3, false, "Cells", "Chapter 1", true, false);
    // One device pixel in points, 0.5 at scale 2.
    const GFFloat b = 1 / std::max<GFFloat>(1, UXScreen::mainScreen()->scale());
    // At scale 3 the expected 58 - 1/3 has no exact binary value, so frames are compared within a
    // small tolerance.
    auto near = [](GFRect a, GFRect e) {
        return std::abs(a.origin.x - e.origin.x) < 1e-6 && std::abs(a.origin.y - e.origin.y) < 1e-6 &&
               std::abs(a.size.width - e.size.width) < 1e-6 && std::abs(a.size.height - e.size.height) < 1e-6;
    };
    EXPECT_TRUE(near(top->frame(), {{0, 0}, {320, b}}));
    EXPECT_TRUE(near(cell->bottomBorder()->frame(), {{0, 58 - b}, {320, b}}));
    EXPECT_TRUE(near(cell->imageBorder()->frame(), {{58 - b, 0}, {b, 58}}));
    // Under the thumbnail the grey lines, over it the image's edge.
    const auto& views = cell->contentView()->subviews();
    // Subviews run from back to front, so a higher position is drawn on top. A view that is not in
    // the list gets the position past the end.
    auto at = [&](UXView* v) { return std::find_if(views.begin(), views.end(), [&](const Ref<UXView>& s) { return s.get() == v; }) - views.begin(); };
    EXPECT_LT(at(top), at(cell->chapterThumb()));
    EXPECT_GT(at(cell->imageBorder()), at(cell->chapterThumb()));
    cell->setTopBorderVisible(false);
    EXPECT_EQ(cell->topBorder(), top) << "the same view, hidden";
    EXPECT_FALSE(cell->topBorderVisible());
}
