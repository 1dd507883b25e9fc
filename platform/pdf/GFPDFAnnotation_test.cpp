/*
 * Checks page annotations read from fixture files, made in code, archived and restored into a
 * second opening of the same file, drawn into a bitmap and removed. The last test follows
 * ownership between document, page and highlight through a weak reference. Expected strings,
 * counts and coordinates belong to the fixtures "annotations" and "outline", so a change to those
 * files needs a matching change here.
 */
#include "GFPDFAnnotation.h"

#include "GFPDFSelection.h"
#include "GFPDFTesting.h"
#include "GFPDFViewDocument.h"
#include "GFPDFViewPage.h"
#include "platform/draw/GFContext.h"

TEST(GFPDFAnnotation, TheFilesHighlightLinkAndPopupAreRead) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("annotations"));
    auto annotations = doc->pageAtIndex(0)->annotations();
    // An assertion, not an expectation: the lines below index up to 2 and would read past the end
    // of a shorter list.
    ASSERT_EQ(annotations.size(), 3u);
    const auto& highlight = annotations[0];
    EXPECT_EQ(highlight->type(), GFPDFAnnotationType::Highlight);
    EXPECT_EQ(highlight->selectionString(), "Highlighted words here.");
    EXPECT_EQ(highlight->noteText(), "marked");
    ASSERT_TRUE(highlight->color());
    // Components are red, green, blue and alpha from 0 to 1: full red and green make an opaque
    // yellow.
    EXPECT_EQ(highlight->color()->components(), (std::vector<GFFloat>{1, 1, 0, 1}));
    EXPECT_TRUE(highlight->isFromFile());
    EXPECT_EQ(annotations[1]->type(), GFPDFAnnotationType::Link);
    EXPECT_EQ(annotations[1]->destinationPageIndex(), 1);
    EXPECT_EQ(annotations[2]->type(), GFPDFAnnotationType::Popup);
    EXPECT_EQ(annotations[2]->noteText(), "A note text");
    // Compared with the object from the list above, so the page has to hand out the same
    // annotation for a point as it lists.
    EXPECT_EQ(doc->pageAtIndex(0)->annotationAtPoint({100, 610}), annotations[1]);
    EXPECT_FALSE(doc->pageAtIndex(0)->annotationAtPoint({500, 100}));

    auto outline = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto links = outline->pageAtIndex(1)->annotations();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->url(), "https://example.com/vyn");
    // A link to a web address has no page to lead to and reports -1, whereas the file's page link
    // above gives 1.
    EXPECT_EQ(links[0]->destinationPageIndex(), -1);
}

TEST(GFPDFAnnotation, MadeArchivedUnarchivedAndDrawn) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto page = doc->pageAtIndex(0);
    auto found = doc->findString("quick brown");
    ASSERT_EQ(found.size(), 1u);
    // The app object is just stored and handed back here, so an object of another kind would serve
    // as well.
    auto appObject = GFColor::black();
    std::vector<Ref<GFPDFAnnotation>> made = {
        GFPDFAnnotation::makeHighlight(found[0], GFColor::makeRGB(0, 1, 0, 1)),
        GFPDFAnnotation::makeLinkToPage(GFRectMake(72, 600, 50, 20), 3),
        GFPDFAnnotation::makeLinkToURL(GFRectMake(72, 560, 50, 20), "https://example.com/a?b=c"),
        GFPDFAnnotation::makePopup(GFRectMake(400, 400, 20, 20), "Note \xE2\x80\x94 with a dash"),
    };
    // The links and the popup are made from a rectangle without a page; adding them ties them to
    // page 0, which the restored copies must report below.
    for (const auto& a : made) page->addAnnotation(a);
    made[0]->setAppObject(appObject);
    EXPECT_EQ(made[0]->appObject(), appObject);

    // A second opening of the file shares no objects with the first, so the archive text alone
    // must be enough to find the page and the words again.
    auto reopened = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    for (const auto& a : made) {
        auto back = GFPDFAnnotation::annotationFromArchiveText(reopened.get(), a->archiveText());
        ASSERT_TRUE(back) << a->description();
        EXPECT_EQ(back->type(), a->type());
        EXPECT_EQ(back->pageIndex(), 0);
        EXPECT_EQ(back->page(), reopened->pageAtIndex(0));
        EXPECT_TRUE(GFRectEqualToRect(back->bounds(), a->bounds()));
        EXPECT_EQ(back->selectionString(), a->selectionString());
        EXPECT_EQ(back->url(), a->url());
        EXPECT_EQ(back->destinationPageIndex(), a->destinationPageIndex());
        EXPECT_EQ(back->noteText(), a->noteText());
        // Compares whether there is a colour, not which one.
        EXPECT_EQ(bool(back->color()), bool(a->color()));
    }
    EXPECT_EQ(GFPDFAnnotation::annotationFromArchiveText(reopened.get(), made[0]->archiveText())->selectionString(),
              "quick brown");
    EXPECT_FALSE(GFPDFAnnotation::annotationFromArchiveText(reopened.get(), "not an archive"));
    EXPECT_FALSE(GFPDFAnnotation::annotationFromArchiveText(reopened.get(), ""));

    // The highlight is drawn over the words: green multiplied into the page.
    auto context = GFContext::makeBitmap(size_t(612), size_t(792));
    // The target rectangle has the bitmap's size, 612 by 792, so a point of the page is one pixel.
    ASSERT_TRUE(page->drawWithBox_inRect_toContext(GFPDFBox::Crop, GFRectMake(0, 0, 612, 792), context.get()));
    // "quick" has five letters, so offset 5 is the space after it: covered by the highlight but
    // free of ink.
    GFRect q = found[0]->page()->characterBoundsAtIndex(found[0]->range().location + 5);  // between the words
    // Page space counts up from the bottom and bitmap rows count down from the top. A box whose
    // top edge is at 700 gives row 792 - 700 + 1 = 93, just inside that edge.
    GFPixel inside = context->pixelAt(size_t(GFRectGetMidX(q)), size_t(792 - GFRectGetMaxY(q) + 1));
    // White times green (0, 1, 0) leaves no red and keeps green near 255. Black ink would fail the
    // green check, and bare paper the red one.
    EXPECT_EQ(inside.red, 0);
    EXPECT_GT(inside.green, 200);
    EXPECT_EQ(context->pixelAt(300, 100), (GFPixel{255, 255, 255, 255}));

    page->removeAnnotation(made[0].get());
    EXPECT_EQ(page->annotations().size(), 3u);
    // Of the four added, the first is gone and the others move up in their old order.
    EXPECT_EQ(page->annotations()[0], made[1]);
}

// A page holds its highlights and a highlight's selection names its page: the page still goes with its
// document, whether the highlight came from the file or was added; one taken off holds its page again.
TEST(GFPDFAnnotation, APageGoesWithItsDocumentWhateverHighlightsItHolds) {
    GFPDFFixtureFolder files;
    for (const char* fixture : {"annotations", "outline"}) {
        SCOPED_TRACE(fixture);
        auto doc = GFPDFViewDocument::makeWithDocument(files.open(fixture));
        // Weak, so that the test itself does not keep the page alive and spoil the check at the
        // end.
        Weak<GFPDFViewPage> page(doc->pageAtIndex(0).get());
        // The result is dropped; the call makes the page load the file's own annotations, so that
        // it holds them when the document goes.
        page.lock()->annotations();
        auto found = doc->findString("quick brown");
        if (!found.empty()) page.lock()->addAnnotation(GFPDFAnnotation::makeHighlight(found[0]));
        // Selections name their page and would keep it alive, so they have to go before the
        // document does.
        found.clear();
        doc = nullptr;
        EXPECT_FALSE(page.lock());
    }
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto found = doc->findString("quick brown");
    ASSERT_EQ(found.size(), 1u);
    auto highlight = GFPDFAnnotation::makeHighlight(found[0]);
    found.clear();
    Ref<GFPDFViewPage> page = highlight->page();
    ASSERT_TRUE(page);
    page->addAnnotation(highlight);
    page->removeAnnotation(highlight.get());
    // With page and document both let go, the highlight is the last holder, and reading its text
    // below works only if it keeps the page.
    page = nullptr;
    doc = nullptr;
    EXPECT_EQ(highlight->selectionString(), "quick brown") << "taken off, it holds its page";
}
