#pragma once
// Test support of the EPUB reader: a book of three chapters written into a
// temporary book database, and a reader shown in a window with its chapter
// loaded.
#include "FLFlowingBookViewController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace epubreadertest {

// Numbers the pages of documents of the given counts one after another.
class TPairedPagination : public OBObject {
public:
    std::vector<int64_t> counts;
    int64_t pageNumberForDocumentOrdinal(int64_t ordinal) {
        if (ordinal < 0 || ordinal >= int64_t(counts.size())) return FLBookViewController::NotFound;
        int64_t start = 1;
        for (int64_t i = 0; i < ordinal; ++i) start += counts[size_t(i)];
        return start;
    }
    int64_t pagesInDocumentOrdinal(int64_t ordinal) {
        return ordinal >= 0 && ordinal < int64_t(counts.size()) ? counts[size_t(ordinal)] : -1;
    }
    std::string currentLookupKey() { return "paired"; }
    static Ref<TPairedPagination> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPairedPagination, OBObject>("TPairedPagination")
                .exposed("pageNumberForDocumentOrdinal:", &TPairedPagination::pageNumberForDocumentOrdinal)
                .exposed("pagesInDocumentOrdinal:", &TPairedPagination::pagesInDocumentOrdinal)
                .exposed("currentLookupKey", &TPairedPagination::currentLookupKey);
            return true;
        }();
        (void)once;
        return adopt(new TPairedPagination());
    }
};


// One chapter of the given number of paragraphs; `ids` gives paragraph i the id "p<i>".
inline std::string chapter(int paragraphs, bool ids = false) {
    std::string body;
    for (int i = 0; i < paragraphs; ++i)
        body += std::string("<p") + (ids ? " id=\"p" + std::to_string(i) + "\"" : "") + ">Paragraph " + std::to_string(i) +
                ": the keeper climbed the stair and trimmed the wick while the sea rose against the breakwater below "
                "the lantern.</p>";
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>C</title></head>"
           "<body>" + body + "</body></html>\n";
}

struct BookShape {
    std::string direction;             // the spine's page progression, empty for none
    std::vector<int> outside;          // chapters (1-based) outside the reading order
    std::vector<int> paragraphs{120, 2, 3};
    std::string pageList;              // the navigation document's page-list entries ("<li>…</li>"), none when empty
    bool sample = false;
    std::string language = "en";  // Japanese with right to left scrolls sideways
};

class ReaderFixture : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    Ref<UXWindow> window;
    Ref<FLFlowingBookViewController> reader;
    const PSDeviceModel savedDevice = PSDevice::currentDevice()->model();

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        reader = nullptr;
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(savedDevice);
        for (std::string_view key : {FLEpubLayoutKey, FLDefaultAppearanceStyleKey, FLStyleBeforeAutoNightKey})
            defaults->removeObjectForKey(key);
        UXToolkitTest::TearDown();
    }

    // A tablet in landscape, which shows two pages side by side; the device comes back at the end.
    void onTabletInLandscape() {
        PSDeviceModel tablet = savedDevice;
        tablet.idiom = PSDeviceIdiomPad;
        tablet.screenWidth = 768;
        tablet.screenHeight = 1024;
        PSDevice::currentDevice()->setModel(tablet);
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    }

    // Each book of the process is a book of its own, however often a test runs, so nothing kept by
    // identifier (the book scheme's cache, stored places) carries over.
    static int& bookSerial() {
        static int serial = 0;
        return serial;
    }
    Ref<DXBookInfo> writeBook(const std::string& name, const BookShape& shape) {
        auto itemref = [&](int i) {
            const bool out = std::find(shape.outside.begin(), shape.outside.end(), i) != shape.outside.end();
            return "<itemref idref=\"c" + std::to_string(i) + "\"" + (out ? " linear=\"no\"" : "") + "/>";
        };
        const std::string spine =
            shape.direction.empty() ? "<spine>" : "<spine page-progression-direction=\"" + shape.direction + "\">";
        const std::string nav = shape.pageList.empty()
                                    ? ""
                                    : "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>";
        const std::string opf =
            "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
            "unique-identifier=\"uid\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">"
            "urn:uuid:" + name + "-" + std::to_string(++bookSerial()) + "</dc:identifier><dc:title>" + name + "</dc:title><dc:language>" + shape.language + "</dc:language></metadata>"
            "<manifest><item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/>" + nav + "</manifest>" + spine +
            itemref(1) + itemref(2) + itemref(3) + "</spine></package>\n";
        std::map<std::string, std::string> files{{"OEBPS/content.opf", opf},
                                                 {"OEBPS/ch1.xhtml", chapter(shape.paragraphs[0], true)},
                                                 {"OEBPS/ch2.xhtml", chapter(shape.paragraphs[1], true)},
                                                 {"OEBPS/ch3.xhtml", chapter(shape.paragraphs[2], true)}};
        if (!shape.pageList.empty())
            files["OEBPS/nav.xhtml"] =
                "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
                "<head><title>N</title></head><body><nav epub:type=\"toc\"><ol><li><a href=\"ch1.xhtml\">One</a></li>"
                "<li><a href=\"ch2.xhtml\">Two</a></li><li><a href=\"ch3.xhtml\">Three</a></li></ol></nav>"
                "<nav epub:type=\"page-list\"><ol>" + shape.pageList + "</ol></nav></body></html>\n";
        const std::string folder = bookdbtest::writeBook(db.root.path() + "/books/" + name + ".epub", files);
        Ref<DXBookInfo> book = db.open(folder);
        if (book && shape.sample) book->setSampleContent(true);
        return book;
    }
    Ref<DXBookInfo> writeBook(const std::string& name, const std::string& direction, std::vector<int> outside = {}) {
        BookShape shape;
        shape.direction = direction;
        shape.outside = std::move(outside);
        return writeBook(name, shape);
    }
    void show(DXBookInfo* book, GFSize size = {768, 1024}) {
        window = makeVisibleWindow(size);
        reader = FLFlowingBookViewController::makeWithBook(book);
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
        waitForContent();
    }
    void waitForContent() {
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            return reader->firstContent() && reader->firstContent()->isContentLoaded();
        }));
    }
    // Animated turns to a document not yet laid out wait for it: until it shows first, laid out.
    void waitForOrdinal(int64_t ordinal) {
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            FLContentViewController* first = reader->firstContent();
            return first && first->ordinal() == ordinal && first->isContentLoaded();
        })) << "ordinal " << ordinal;
    }
    // The first page of a book over a spread stands alone on the right.
    FLContentViewController* content() { return reader->firstContent(); }
};

}  // namespace epubreadertest
