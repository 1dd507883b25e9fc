#pragma once
// Test support: the book view's categories installed once, the screen reader
// and switch control set per case and put back, and a book view with its pages
// (a textbook built in code) in a window.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <memory>

void obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry&);

// The library's record of the book, what the description asks of it by name.
class THXAXBookAsset : public OBObject {
public:
    bool isSample() { return false; }
    bool isEpub() { return false; }
    std::string storeID() { return {}; }
    std::string title() { return "A Textbook"; }
};

class HXBookViewAccessibilityTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry::shared());
            using A = THXAXBookAsset;
            OBRegistry::shared()
                .def<A, OBObject>("THXAXBookAsset")
                .exposed("isSample", &A::isSample)
                .exposed("isEpub", &A::isEpub)
                .exposed("storeID", &A::storeID)
                .exposed("title", &A::title);
            // The scroll views' categories too: the pages' screen is the canvas scroll view's delegate.
            RVAccessibilityInstallSafeCategories(
                {"RVUXScrollViewAccessibility", "HXUXScrollViewAccessibility", "HXBookViewControllerAccessibility", "HXDocumentViewControllerAccessibility", "HXToolbarAccessibility",
                 "HXToolbarControllerAccessibility", "HXBookmarkMenuPopoverViewControllerAccessibility",
                 "HXBookmarkMenuTableViewCellAccessibility"});
            return true;
        }();
        (void)once;
        _reader = UXAccessibilityStatus::isScreenReaderRunning();
        _switch = UXAccessibilityStatus::isSwitchAccessRunning();
    }
    void TearDown() override {
        if (HXDocumentViewController* pages = bvc ? bvc->documentViewController() : nullptr) pages->teardown();
        bvc = nullptr;
        UXAccessibilityStatus::setScreenReaderRunning(_reader);
        UXAccessibilityStatus::setSwitchAccessRunning(_switch);
        UXToolkitTest::TearDown();
    }

    static void running(bool reader, bool switchAccess) {
        UXAccessibilityStatus::setScreenReaderRunning(reader);
        UXAccessibilityStatus::setSwitchAccessRunning(switchAccess);
    }

    // The book view of a book of the shape in a window, its pages made.
    void open(const hxdocumentviewtest::BookSpec& shape = {}) {
        if (HXDocumentViewController* pages = bvc ? bvc->documentViewController() : nullptr) pages->teardown();
        book = std::make_unique<hxdocumentviewtest::Book>(shape);
        book->root->documentDidLoad();
        // The contents list a tile per chapter, as the importer fills them.
        Ref<HXTOCModel> contents = book->root->tocModel();
        if (!contents) {
            contents = HXTOCModel::makeWithContext(book->root->context());
            book->root->setTocModel(contents);
        }
        std::vector<Ref<HXTOCTileModel>> tiles;
        for (size_t i = 0; i < shape.chapters.size(); ++i) tiles.push_back(HXTOCTileModel::makeWithTOCModel(contents.get()));
        contents->setTiles(std::move(tiles));
        bvc = HXBookViewController::makeWithBookDescription(
            HXBookDescription::makeWithAsset_summary(adopt(new THXAXBookAsset()), OBDictionary()));
        bvc->setDocumentViewController(HXDocumentViewController::makeWithDocument(book->document.get()));
        window = makeVisibleWindow({1024, 768});
        window->setRootViewController(bvc.get());
        bvc->documentViewController()->ensureDocumentIsLoaded();
        window->layoutIfNeeded();
        commit();
        (void)bvc->leftToolbarItems(false);
        (void)bvc->rightToolbarItems(false);
    }

    HXToolbarController* toolbar() const { return dynamic_cast<HXToolbarController*>(bvc->toolbarController()); }

    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    std::unique_ptr<hxdocumentviewtest::Book> book;
    Ref<UXWindow> window;
    Ref<HXBookViewController> bvc;

private:
    bool _reader = false, _switch = false;
};
