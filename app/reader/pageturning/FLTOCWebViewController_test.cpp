#include "FLTOCWebViewController.h"

#include "FLTOCTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A reader whose documents start on their ordinal times ten, plus five; the reader stands at one ordinal.
class TPlacedReader : public OBObject {
public:
    static constexpr int64_t nowhere = 100;  // an ordinal without a page
    static constexpr int64_t front = -7;     // the book's first page, before any entry's
    int64_t at = 0;
    Ref<FLLocation> tocViewControllerCurrentLocation(OBObject*) { return FLLocation::makeWithOrdinal(at); }
    int64_t directoryContent_pageNumberForLocation(OBObject*, FLLocation* location) {
        if (!location || location->ordinal() == nowhere) return FLTOCViewController::NotFoundPage;
        if (location->ordinal() == front) return 0;
        // An entry outside the documents has no page.
        return location->ordinal() < 0 ? FLTOCViewController::NotFoundPage : location->ordinal() * 10 + 5;
    }
    static Ref<TPlacedReader> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPlacedReader, OBObject>("TPlacedReader")
                .exposed("tocViewControllerCurrentLocation:", &TPlacedReader::tocViewControllerCurrentLocation)
                .exposed("directoryContent:pageNumberForLocation:", &TPlacedReader::directoryContent_pageNumberForLocation);
            return true;
        }();
        (void)once;
        return adopt(new TPlacedReader());
    }
};

class TOCWebViewControllerTest : public toctest::DirectoryFixture<FLTOCWebViewController> {
protected:
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    void TearDown() override {
        PSDevice::currentDevice()->setModel(saved);
        toctest::DirectoryFixture<FLTOCWebViewController>::TearDown();
    }
    // Shown at the size, the page loaded and its entries laid out.
    void showLoaded(GFSize size) {
        show(FLTOCViewController::TypeContents);
        list->view()->setFrame({{0, 0}, size});
        list->view()->layoutIfNeeded();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return list->contentSize().width > 0; }, 20)) << "the page laid its entries out";
    }
    std::string js(const std::string& script) { return list->webView()->stringByEvaluatingJavaScriptFromString(script); }
    // The ids of the items whose link is marked as the reader's place.
    std::string marked() {
        return js("var out = []; var links = document.getElementsByTagName('a');"
                  "for (var i = 0; i < links.length; i++) if (links[i].className == 'currentLocation') out.push(links[i].parentNode.id);"
                  "out.join(',')");
    }
};

TEST_F(TOCWebViewControllerTest, EntriesReachThePageAsDataSoMarkupAndQuotesInATitleShowAsText) {
    const std::vector<Ref<FLNavigationInfo>> chapters = book->navigationInfos();
    ASSERT_GE(chapters.size(), 2u);
    const std::string hostile = "<b>\"Bold\"</b> & 'quoted' <img src=x>";
    chapters[0]->setName(hostile);
    showLoaded({600, 800});
    UXWebView* page = list->webView();
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementById('li0').getElementsByTagName('a')[0].textContent"),
              hostile);
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('b').length"), "0");
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('img').length"), "0");
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('li').length"),
              std::to_string(chapters.size()));
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementById('li1').getElementsByTagName('a')[0].getAttribute('href')"),
              "row-1");
    // The markup itself holds no entry.
    EXPECT_EQ(list->htmlMarkup().find("quoted"), std::string::npos);
    // The entries are set in the contents' own chapter font.
    ASSERT_NE(list->chapterTopLevelFont(), nullptr);
    const std::string family = "\"" + list->chapterTopLevelFont()->fontName() + "\", \"" + list->chapterTopLevelFont()->familyName() + "\"";
    EXPECT_NE(list->htmlMarkup().find(family), std::string::npos) << family;
}

// The reader's place marks the last entry starting on or before its page; a place before the first marks the
// first, a place without a page marks none.
TEST_F(TOCWebViewControllerTest, TheReadersPlaceMarksItsEntry) {
    Ref<TPlacedReader> reader = TPlacedReader::make();
    show(FLTOCViewController::TypeContents);
    list->setDirectoryDelegate(reader.get());
    list->view()->setFrame({{0, 0}, {600, 800}});
    list->view()->layoutIfNeeded();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return list->contentSize().width > 0; }, 20));
    // Pagination has counted: the entries have their pages.
    list->updatePageNumberStrings();
    const std::vector<FLTOCViewController::Entry>& entries = list->entries();
    ASSERT_GE(entries.size(), 2u);
    const int64_t last = entries.back().location->ordinal();
    ASSERT_GT(last, entries.front().location->ordinal()) << "the entries lead into several documents";
    // The last entry whose document is at or before the ordinal (an entry without a page never is).
    auto expected = [&](int64_t ordinal) {
        std::string id;
        for (size_t i = 0; i < entries.size(); ++i)
            if (const int64_t o = entries[i].location->ordinal(); o >= 0 && o <= ordinal) id = "li" + std::to_string(i);
        return id;
    };
    struct Case {
        int64_t at;
        std::string marked;
    };
    const Case cases[] = {{entries.front().location->ordinal(), expected(entries.front().location->ordinal())},
                          {last, expected(last)},
                          {TPlacedReader::front, "li0"},
                          {TPlacedReader::nowhere, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        reader->at = c.at;
        js("clearSelectedLink()");
        EXPECT_EQ(list->elementIdForCurrentNode(), c.marked);
        EXPECT_EQ(marked(), c.marked);
    }
    // A restyle keeps the mark where the reader is.
    reader->at = last;
    list->updatePageStylesheet();
    EXPECT_EQ(marked(), expected(last));
}

// The rule between the entries is one device pixel of the separator colour, weighing a point's worth.
TEST_F(TOCWebViewControllerTest, TheDividerIsOneDevicePixelOfTheSeparatorColour) {
    PSDeviceModel retina = saved;
    retina.scale = 2;
    PSDevice::currentDevice()->setModel(retina);
    struct Case {
        bool horizontal;
        size_t width, height;
    };
    for (const Case& c : {Case{false, 2, 1}, Case{true, 1, 2}}) {
        SCOPED_TRACE(c.horizontal);
        const std::string uri = FLTOCWebViewController::hairlineImageURIWithColor_horizontal(
            UXColor::colorWithRed_green_blue_alpha(0, 0, 1, 0.3).get(), c.horizontal);
        const std::string prefix = "data:image/png;base64,";
        ASSERT_EQ(uri.rfind(prefix, 0), 0u) << uri;
        const std::optional<OBData> png = OBData::fromBase64EncodedString(uri.substr(prefix.size()));
        ASSERT_TRUE(png);
        Ref<GFImage> image = GFImage::makeWithData(*png);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_NEAR(image->pixelAt(0, 0).alpha, 153, 1) << "0.3 at a scale of 2";
        EXPECT_EQ(image->pixelAt(c.width - 1, c.height - 1).alpha, 0) << "the other pixel is clear";
    }
    EXPECT_EQ(FLTOCWebViewController::hairlineImageURIWithColor_horizontal(nullptr, false), "") << "no colour, no rule";
    // The page draws its entries' rules with it.
    showLoaded({600, 800});
    // A copy: making the markup again makes the page's data again.
    const OBValue divider = list->tocData()["dividerImageURI"];
    ASSERT_TRUE(divider.isString());
    EXPECT_EQ(divider.string(), FLTOCWebViewController::hairlineImageURIWithColor_horizontal(list->dividerColor().get(), false));
    EXPECT_NE(list->htmlMarkup().find(divider.string()), std::string::npos);
}

// Vertical contents narrower than the view stand in its middle, between the insets; wider ones stay at the left.
TEST_F(TOCWebViewControllerTest, NarrowVerticalContentsAreCentredBetweenTheInsets) {
    show(FLTOCViewController::TypeContents);
    list->setVertical(true);
    list->setContentInsets({30, 0, 20, 0});
    struct Case {
        GFFloat width;
        bool centred;
    };
    for (const Case& c : {Case{700, true}, Case{40, false}}) {
        SCOPED_TRACE(c.width);
        list->view()->setFrame({{0, 0}, {c.width, 800}});
        list->view()->layoutIfNeeded();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return list->contentSize().width > 0; }, 20));
        list->centerWebView();
        const GFFloat content = list->contentSize().width;
        const GFRect frame = list->webView()->frame();
        EXPECT_EQ(content < c.width, c.centred);
        EXPECT_EQ(frame.origin.x, c.centred ? std::round((c.width - content) / 2) : 0);
        EXPECT_EQ(frame.origin.y, 30);
        EXPECT_EQ(frame.size.height, 750);
        EXPECT_EQ(frame.size.width, c.width);
        EXPECT_EQ(js("document.getElementById('setupWritingMode').style.getPropertyValue('height')"), "750px");
    }
}

}  // namespace
