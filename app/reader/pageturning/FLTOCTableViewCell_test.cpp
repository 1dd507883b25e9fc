/*
 * Checks how directory rows are measured, how an HTML title is drawn and cached, and how bookmark
 * and note rows place their labels. The fixture gives each test an empty title cache and puts the
 * device model back, since both outlive a single cell. Drawing a title takes time, so the tests
 * look at the web view right after asking for the title, then pump events until the cell lets go
 * of it, and then look at the image. Layout tests compare frames in points, and the last test
 * reads pixels from a window snapshot.
 */
#include "FLTOCTableViewCell.h"

#include "FLTOCImageCache.h"
#include "FLTOCPointAnnotationTableCell.h"
#include "FLTOCRangeAnnotationTableCell.h"
#include "UXLabel+FLTOCLabel.h"

#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TOCTableViewCellTest : public UXToolkitTest {
protected:
    // Taken when the fixture is built, before a test body can swap the model, so TearDown can put
    // back what was there.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    Ref<UXFont> font = UXFont::systemFontOfSize(17);
    Ref<OBURL> base = OBURL::URLWithString("foliansimg://book-1/OEBPS/toc.xhtml");

    // The cache is shared by the whole process, so a title drawn by an earlier test would
    // otherwise come back as an image and no web view would be made.
    void SetUp() override {
        UXToolkitTest::SetUp();
        FLTOCImageCache::sharedCache()->removeAllObjects();
    }
    void TearDown() override {
        PSDevice::currentDevice()->setModel(saved);
        FLTOCImageCache::sharedCache()->removeAllObjects();
        UXToolkitTest::TearDown();
    }
    // The cell gets its frame and a layout before the title is asked for. It returns without
    // waiting: a title not in the cache still has its web view at this point, and the caller pumps
    // events if it needs the image.
    Ref<FLTOCTableViewCell> cellWithTitle(const std::string& html) {
        Ref<FLTOCTableViewCell> cell = FLTOCTableViewCell::make("tocCell + webView");
        cell->setFrame({{0, 0}, {320, 52}});
        cell->layoutIfNeeded();
        cell->displayHTMLWithContents_fontFamily_fontSize_maxSpan_baseURL(html, font->familyName(), 17, 300, base.get());
        return cell;
    }
};

TEST_F(TOCTableViewCellTest, RowsAreMeasuredWithoutCells) {
    // The height of one line, measured in a box wide enough that "8888" cannot wrap.
    const GFFloat line = flSizeForString_constrainedToSize_font_lineBreakMode("8888", {1000, 1000}, font.get(),
                                                                             GFLineBreakMode::WordWrapping).height;
    // A page label of no width leaves the whole width, without the 10-point gap.
    const GFFloat alone = FLTOCTableViewCell::cellHeightForCellWidth_pageLabelWidth_text_indentationLevel_indentationWidth_font(
        300, 0, "One", 0, 16, font.get());
    // With a line of 20.3 points the row would be round(48.3) = 48.
    EXPECT_EQ(alone, std::round(line + 28));
    std::string longTitle;
    // 200 times five letters is 1000 characters, far more than five lines of 300 points hold, so
    // the limit on lines decides the height.
    for (int i = 0; i < 200; ++i) longTitle += "word ";
    const GFSize title = FLTOCTableViewCell::titleSizeForText_indentation_font_width(longTitle, 1, font.get(), 300);
    EXPECT_EQ(title.height, flSizeForString_font("8888", font.get()).height * 5) << "at most five lines";
    EXPECT_EQ(FLTOCTableViewCell::sizeForText_indentation_font_width(longTitle, 1, font.get(), 300).height, title.height + 24);
    // A changed copy of the saved model, so that the saved one stays fit for TearDown.
    PSDeviceModel pad = saved;
    pad.idiom = PSDeviceIdiomPad;
    PSDevice::currentDevice()->setModel(pad);
    // For level 2 on a tablet, 254 of the 300 points are left for the text.
    EXPECT_EQ(FLTOCTableViewCell::maxSpanForTextWithIndentation_font_width(2, font.get(), 300), 300 - 26 - 20);
}

TEST_F(TOCTableViewCellTest, AnHTMLTitleIsDrawnOnceOffscreenWithoutScriptsAndThenComesFromTheCache) {
    Ref<FLTOCTableViewCell> first = cellWithTitle("<i>The</i> Beginning");
    ASSERT_TRUE(first->hasHTMLTitle());
    ASSERT_NE(first->webView(), nullptr);
    EXPECT_EQ(first->webView()->window(), nullptr) << "drawn offscreen";
    EXPECT_FALSE(first->webView()->browserView()->preferences()->isJavaScriptEnabled());
    // The cell drops its web view once the title is drawn, so a null web view is the sign to wait
    // for; the image and both cache entries are checked after it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first->webView() == nullptr; }, 10));
    ASSERT_NE(first->cachedImageView()->image(), nullptr);
    EXPECT_NE(FLTOCImageCache::sharedCache()->objectForKey(first->cacheKey()), nullptr);
    EXPECT_NE(FLTOCImageCache::sharedCache()->objectForKey(first->selectedCacheKey()), nullptr);
    EXPECT_EQ(first->selectedCacheKey(), first->cacheKey() + "-selected");

    Ref<FLTOCTableViewCell> second = cellWithTitle("<i>The</i> Beginning");
    // No events are pumped before this check: a cached title must be there as soon as the call
    // returns.
    EXPECT_EQ(second->webView(), nullptr) << "the same title, font and size render once";
    EXPECT_EQ(second->cachedImageView()->image(), first->cachedImageView()->image());

    // Markup past 4 KiB is not drawn: the row keeps its plain name.
    Ref<FLTOCTableViewCell> huge = cellWithTitle("<b>" + std::string(FLTOCTableViewCell::maxHTMLTitleBytes, 'x') + "</b>");
    // The tags add 7 bytes to the 4096 letters, so the markup is 4103 bytes, just past the limit.
    EXPECT_FALSE(huge->hasHTMLTitle());
    EXPECT_EQ(huge->webView(), nullptr);
    huge->layoutIfNeeded();
    EXPECT_FALSE(huge->textLabel()->isHidden());
}

TEST_F(TOCTableViewCellTest, ATitleLoadsNothingFromOutsideTheBook) {
    Ref<FLTOCTableViewCell> cell = cellWithTitle("<img src=\"cover.png\"> One");
    struct Case {
        const char* url;
        bool loads;
    };
    // The third address begins with the book's folder as text but climbs out of it through "..",
    // so comparing beginnings alone would let it load.
    for (const Case c : {Case{"foliansimg://book-1/OEBPS/cover.png", true}, Case{"foliansimg://book-1/OEBPS/img/a.png", true},
                         Case{"foliansimg://book-1/OEBPS/../META-INF/container.xml", false},
                         Case{"foliansimg://book-2/OEBPS/cover.png", false}, Case{"http://127.0.0.1:8080/track.png", false},
                         Case{"file:///etc/passwd", false}}) {
        Ref<OBURLRequest> request = OBURLRequest::requestWithURL(OBURL::URLWithString(c.url));
        // A null result drops the request. The web view and data source are null here, so the
        // answer has to come from the request and the cell's own base address.
        EXPECT_EQ(cell->webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(nullptr, OBValue(), request.get(),
                                                                                                  nullptr, nullptr) != nullptr,
                  c.loads)
            << c.url;
    }
    EXPECT_FALSE(cell->webView_shouldStartLoadWithRequest_navigationType(cell->webView(), nullptr, WebNavigationTypeLinkClicked));
    Ref<OBURLRequest> frame = OBURLRequest::requestWithURL(OBURL::URLWithString("http://127.0.0.1:8080/frame.html"));
    EXPECT_FALSE(cell->webView_shouldStartLoadWithRequest_navigationType(cell->webView(), frame.get(), WebNavigationTypeOther))
        << "a frame from outside the book";
    // The title's own document has to pass the same check, or the title itself could not load.
    Ref<OBURLRequest> own = OBURLRequest::requestWithURL(OBURL::URLWithString("foliansimg://book-1/OEBPS/toc.xhtml"));
    EXPECT_TRUE(cell->webView_shouldStartLoadWithRequest_navigationType(cell->webView(), own.get(), WebNavigationTypeOther));
    // Lets the title's own load end before the cell goes away with the test.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return cell->webView() == nullptr; }, 10));
}

TEST_F(TOCTableViewCellTest, ABookmarkRowMirrorsForRightToLeftAndANoteRowGrowsWithItsText) {
    Ref<UXFont> dateFont = UXFont::systemFontOfSize(14);
    // Direction 1 is right to left and 0 is left to right; the heights must agree in both, while
    // the horizontal places mirror.
    for (int64_t direction : {0, 1}) {
        SCOPED_TRACE(direction);
        Ref<FLTOCPointAnnotationTableCell> row = FLTOCPointAnnotationTableCell::make("bookmarkCell");
        row->setWritingDirection(direction);
        row->setFrame({{0, 0}, {320, 73}});
        row->pageLabel()->setText("12");
        row->pageLabel()->setFont(font);
        row->noteLabel()->setText("Chapter Two");
        row->noteLabel()->setFont(font);
        row->dateLabel()->setText("Today");
        row->dateLabel()->setFont(dateFont);
        row->layoutIfNeeded();
        const GFRect page = row->pageLabel()->frame(), title = row->noteLabel()->frame(), date = row->dateLabel()->frame();
        EXPECT_EQ(page.origin.y, 15);
        EXPECT_EQ(date.origin.y, 41);
        if (direction == 1) {
            EXPECT_EQ(page.origin.x, 0) << "the page label on the left";
            EXPECT_EQ(title.origin.x, page.size.width + 15);
            EXPECT_EQ(row->ribbonImageView()->frame().origin.x, 320 - 8) << "the ribbon against the right edge";
            // The date keeps 20 points from the edge in both directions: it starts at 20 here and
            // ends at 320 - 20 = 300 in the other branch.
            EXPECT_EQ(date.origin.x, 20);
        } else {
            EXPECT_EQ(page.origin.x + page.size.width, 320);
            EXPECT_EQ(title.origin.x, 0);
            // The title stops 15 points before the page label: a label 20 points wide starts at
            // 300 and leaves 285 for the title.
            EXPECT_EQ(title.size.width, page.origin.x - 15);
            EXPECT_EQ(date.origin.x + date.size.width, 300);
        }
    }
    // An empty page title still takes one line, so the title keeps its gap.
    EXPECT_GT(FLTOCAnnotationTableCell::pageLabelFrameForString_font_bounds_writingDirection("", font.get(), {{0, 0}, {300, 67}}, 0)
                  .size.height,
              0);
    // A note of spaces takes no room; a long one grows the row past 67, with the padding below.
    const GFRect highlighted{{0, 16}, {250, 20}};
    const GFRect blank = FLTOCRangeAnnotationTableCell::noteTextFrameForString_font_bounds_highlightedTextFrame_pageLabelFrame(
        "   ", font.get(), {{0, 0}, {300, 67}}, highlighted, {{270, 16}, {30, 20}});
    // The highlighted text ends at 16 + 20 = 36, so the empty note sits there with no size and
    // adds nothing to the row.
    EXPECT_EQ(blank, (GFRect{{0, 36}, {0, 0}}));
    std::string note;
    for (int i = 0; i < 100; ++i) note += "long note ";
    const GFRect three = FLTOCRangeAnnotationTableCell::noteTextFrameForString_font_bounds_highlightedTextFrame_pageLabelFrame(
        note, font.get(), {{0, 0}, {300, 67}}, highlighted, {{270, 16}, {30, 20}});
    EXPECT_LE(three.size.height, std::ceil(font->lineHeight() * 3)) << "three lines at most";
    const GFFloat shortRow = FLTOCRangeAnnotationTableCell::heightForAnnotation_pageTitle_note_date_width(
        nullptr, "3", "", "", 300, font.get(), font.get(), dateFont.get(), 0);
    const GFFloat longRow = FLTOCRangeAnnotationTableCell::heightForAnnotation_pageTitle_note_date_width(
        nullptr, "3", note, "Today", 300, font.get(), font.get(), dateFont.get(), 0);
    EXPECT_GE(shortRow, 67);
    // The note is capped at three lines, so the growth is tested against two, which leaves room
    // for rounding.
    EXPECT_GT(longRow, shortRow + font->lineHeight() * 2);
    EXPECT_EQ(FLTOCRangeAnnotationTableCell::bottomPadding(), 15) << "a phone";
}

// A row's plain title keeps the feet of its letters ("y", "p", "g"): its label is as tall as the font's line, and
// ink shows below the baseline.
TEST_F(TOCTableViewCellTest, APlainTitleKeepsItsDescenders) {
    Ref<UXFont> bold = UXFont::boldSystemFontOfSize(17);
    Ref<UXWindow> window = makeVisibleWindow({375, 52});
    // White behind the title lets the loop below take dark pixels for ink.
    window->setBackgroundColor(UXColor::whiteColor());
    Ref<FLTOCTableViewCell> cell = FLTOCTableViewCell::make("tocCell");
    cell->setFrame({{0, 0}, {375, 52}});
    cell->textLabel()->setText("Live Systems gypq");
    cell->textLabel()->setFont(bold);
    cell->pageLabel()->setText("15");
    window->addSubview(cell.get());
    window->layoutIfNeeded();
    commit();
    const GFRect title = cell->textLabel()->frame();
    // Rounded down, so a frame cut to whole points still passes.
    EXPECT_GE(title.size.height, std::floor(bold->lineHeight())) << "the label is shorter than its line";

    Ref<UXImage> shot = window->snapshotImage();
    ASSERT_TRUE(shot);
    const GFImage& image = *shot->gfImage();
    const GFFloat scale = image.scale();
    const GFFloat baseline = title.origin.y + bold->gfFont()->ascent();
    size_t below = 0;
    // Rows are counted in pixels, from one point under the baseline so that letters resting on it
    // do not count. With a baseline at 30, a descent of 4 and a scale of 2, y runs from 62 to 67.
    for (size_t y = size_t((baseline + 1) * scale); y < size_t((baseline + bold->gfFont()->descent()) * scale); ++y)
        for (size_t x = size_t(title.origin.x * scale); x < size_t((title.origin.x + 150) * scale); ++x)
            below += image.pixelAt(x, y).green < 128;
    // The limit grows with the scale, 20 dark pixels at a scale of 2, so a few stray ones do not
    // pass for descenders.
    EXPECT_GT(below, size_t(10 * scale)) << "the descenders are cut at the baseline";
}

}  // namespace
