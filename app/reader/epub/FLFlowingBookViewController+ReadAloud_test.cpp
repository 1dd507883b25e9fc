#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/shell/readaloud/FLReadAloudEngine.h"
#include "platform/core/OBRuntime.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "platform/media/OBPlaybackEngine.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"

#include <gtest/gtest.h>

namespace {

class ReadAloudReaderTest : public epubreadertest::ReaderFixture {
protected:
    void SetUp() override {
        epubreadertest::ReaderFixture::SetUp();
        // The narration plays on the test engine, on the test's clock.
        OBPlaybackEngine::setUsesFakeEngine(true);
    }
    void TearDown() override {
        if (reader) reader->setReadAloudState(0);
        OBPlaybackEngine::setUsesFakeEngine(false);
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    // The first chapter narrated paragraph by paragraph; the others have no narration. A new identifier
    // each time, as the book pages of an identifier stay known to the process.
    Ref<DXBookInfo> writeNarratedBook() {
        std::string smil = "<?xml version=\"1.0\"?><smil xmlns=\"http://www.w3.org/ns/SMIL\" version=\"3.0\"><body>";
        for (int i = 0; i < 40; ++i)
            smil += "<par id=\"q" + std::to_string(i) + "\"><text src=\"ch1.xhtml#p" + std::to_string(i) +
                    "\"/><audio src=\"voice.wav\" clipBegin=\"" + std::to_string(i) + "s\" clipEnd=\"" + std::to_string(i + 1) + "s\"/></par>";
        smil += "</body></smil>";
        const std::string opf =
            "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:narrated-" +
            std::to_string(++bookSerial()) + "</dc:identifier>"
            "<dc:title>Narrated</dc:title><dc:language>en</dc:language></metadata><manifest>"
            "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\" media-overlay=\"s1\"/>"
            "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"s1\" href=\"ch1.smil\" media-type=\"application/smil+xml\"/>"
            "<item id=\"wav\" href=\"voice.wav\" media-type=\"audio/wav\"/></manifest>"
            "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine></package>\n";
        const std::string folder = bookdbtest::writeBook(db.root.path() + "/books/narrated.epub",
                                                         {{"OEBPS/content.opf", opf},
                                                          {"OEBPS/ch1.xhtml", epubreadertest::chapter(40, true)},
                                                          {"OEBPS/ch2.xhtml", epubreadertest::chapter(3, true)},
                                                          {"OEBPS/ch1.smil", smil},
                                                          {"OEBPS/voice.wav", "RIFF"}});
        return db.open(folder);
    }
    // The narrated book shown at its first page, its two chapters numbered one after the other.
    void showNarratedBook() {
        Ref<DXBookInfo> book = writeNarratedBook();
        ASSERT_NE(book.get(), nullptr);
        ASSERT_TRUE(book->hasMediaOverlayElements());
        Ref<epubreadertest::TPairedPagination> pagination = epubreadertest::TPairedPagination::make();
        FLFlowingBookViewController::initialize();
        FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
        show(book.get(), {320, 480});
        const int64_t pages = content()->totalPages();
        ASSERT_GT(pages, 3);
        pagination->counts = {pages, 1};
        reader->setPageCount(pages + 1);
    }
    // The id of the paragraph marked as being read in the first chapter shown, "" for none.
    std::string marked() {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(reader->firstContent());
        DOMDocument* page = chapter && chapter->webView() ? chapter->webView()->mainFrameDocument() : nullptr;
        if (!page) return {};
        for (const Ref<DOMElement>& element : FLWebView::elementsMatchingSelector(page, ".media-overlay-active"))
            return element->getAttribute("id");
        return {};
    }
};

TEST_F(ReadAloudReaderTest, TheMapHoldsTheShownChaptersNarrationAndAStartReadsFromThePageShown) {
    ASSERT_NO_FATAL_FAILURE(showNarratedBook());
    // Every element of the chapter shown, in order, whichever of its pages shows.
    const OBArray& map = reader->smilMapOnPages(reader->currentPages());
    ASSERT_EQ(map.size(), 40u);
    EXPECT_EQ(map.front()["ordinal"].longLongValue(), 0);
    reader->setReadAloudState(1);
    EXPECT_EQ(marked(), "p0") << "the first page reads from the first paragraph";
    reader->setReadAloudState(0);
    EXPECT_EQ(marked(), "");

    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 2).get(), false);
    waitForContent();
    ASSERT_EQ(content()->pageOffset(), 2);
    reader->setReadAloudState(1);
    const std::string first = marked();
    ASSERT_FALSE(first.empty());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    DOMElement* read = chapter->webView()->mainFrameDocument()->getElementById(first);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(reader->isLocationVisible(locationForNode_inOrdinal(read, 0).get())) << first << " is on the page shown";
    EXPECT_NE(first, "p0");
    // The paragraph before it is not on the page: reading starts at the page's first narrated one.
    const int before = std::stoi(first.substr(1)) - 1;
    DOMElement* previous = chapter->webView()->mainFrameDocument()->getElementById("p" + std::to_string(before));
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(reader->isLocationVisible(locationForNode_inOrdinal(previous, 0).get()));
}

TEST_F(ReadAloudReaderTest, FocusTurnsToTheDocumentBeingReadOnlyWhenNoneOfItsPagesShows) {
    ASSERT_NO_FATAL_FAILURE(showNarratedBook());
    auto shownOrdinal = [&] { return content() ? content()->ordinal() : int64_t(-9); };
    // As the read-aloud engine's host sends it.
    auto focus = [&](int64_t page) { obSend<void>(reader.get(), OB_SEL("_focusOnPage:"), page); };

    // The document shown, and ones the book has not: nothing moves.
    for (int64_t page : {int64_t(1), int64_t(0), int64_t(3), int64_t(-4)}) {
        focus(page);
        EXPECT_EQ(shownOrdinal(), 0) << page;
    }
    EXPECT_EQ(content()->pageOffset(), 0);
    // Reading went on into the second document: its first page turns up.
    focus(2);
    FLPageCurlManager* curls = reader->navigationController()->pageCurlManager();
    // The turn is animated: time runs until it is over.
    for (int i = 0; i < 100 && (shownOrdinal() != 1 || curls->numberOfQueuedCurls() != 0); ++i) OBTestPump::runFor(0.1);
    waitForContent();
    ASSERT_EQ(shownOrdinal(), 1);
    EXPECT_EQ(content()->pageOffset(), 0);
    // Back to the first document from the second: its first page, wherever reading left it.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 2).get(), false);
    waitForContent();
    ASSERT_EQ(shownOrdinal(), 0);
    focus(1);
    EXPECT_EQ(content()->pageOffset(), 2) << "a page of the document shows: no turn";
}

}  // namespace
