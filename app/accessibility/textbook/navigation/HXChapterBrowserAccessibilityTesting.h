#pragma once
// Test support: a book view of a textbook built in code with its chapter browser made (as the contents button
// makes it), the navigation categories installed once, and the chapters' tiles numbered and titled by the test.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/bookview/HXBookViewAccessibilityTesting.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserScrubbablePageControl.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/dispatch/OBTestPump.h"

#include <string>
#include <vector>

class HXChapterBrowserAccessibilityTest : public HXBookViewAccessibilityTest {
protected:
    void SetUp() override {
        HXBookViewAccessibilityTest::SetUp();
        static const bool installed = [] {
            RVAccessibilityInstallSafeCategories({"HXTOCViewControllerAccessibility", "HXChapterBrowserControllerAccessibility",
                                                  "HXChapterBrowserScrubbablePageControlAccessibility", "HXChapterViewControllerAccessibility",
                                                  "HXPageThumbnailViewAccessibility", "HXPageNumberViewAccessibility", "HXTOCViewAccessibility"});
            return true;
        }();
        (void)installed;
    }
    void TearDown() override {
        browser = nullptr;
        HXBookViewAccessibilityTest::TearDown();
    }

    // A book of the chapters (pages each), its tiles claiming those pages, its browser made and laid out.
    HXChapterBrowserController* openBrowser(std::vector<uint64_t> pagesPerChapter) {
        hxdocumentviewtest::BookSpec shape;
        shape.chapters.clear();
        for (uint64_t pages : pagesPerChapter) shape.chapters.push_back({pages});
        open(shape);
        for (size_t i = 0; i < pagesPerChapter.size(); ++i) {
            name(i, std::to_string(i + 1), "");
            book->root->tocModel()->tiles().at(i)->portraitEntries().front()->setPageCount(pagesPerChapter[i]);
        }
        bvc->showTOC();
        browser = dynamic_cast<HXChapterBrowserController*>(bvc->chapterBrowserController());
        if (!browser) return nullptr;
        OBTestPump::runUntil([&] { return bvc->visibleViewController() == browser; }, 10);
        window->layoutIfNeeded();
        return browser;
    }
    // Chapter i's section identifier and front title, as the importer fills its tile.
    void name(size_t chapter, const std::string& identifier, const std::string& title) {
        HXTOCTileModel* tile = book->root->tocModel()->tiles().at(chapter).get();
        Ref<HXTOCTileModelEntry> entry = tile->portraitEntries().empty() ? HXTOCTileModelEntry::make() : tile->portraitEntries().front();
        entry->setSectionIdentifier(identifier);
        tile->setPortraitEntries({entry});
        tile->setFrontTitleText(title);
    }
    std::string title(uint64_t index, uint64_t count) {
        return obSendBoxed(browser, obSel("hxaxTitleForPageIndex:numberOfPages:"), {OBValue(index), OBValue(count)}).stringValue();
    }

    HXChapterBrowserController* browser = nullptr;
};
