#pragma once
// Test support: the book of HXDocumentViewTestBook.h loaded in a document view
// controller shown in a visible window (the screen's size by default) on a
// tablet, with the stand-in book view as its delegates.

#include "app/textbook/documentview/HXDocumentViewTestBook.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <memory>

namespace hxdocumentviewtest {

class DocumentViewTest : public UXToolkitTest {
protected:
    void SetUp() override { OBUserDefaults::standardUserDefaults()->removeObjectForKey(HXEpubLayoutDefaultsKey); }
    void TearDown() override {
        if (vc) vc->teardown();
        vc = nullptr;
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(HXEpubLayoutDefaultsKey);
        UXToolkitTest::TearDown();
    }
    // The book loaded in a controller shown in a window of the size (the screen's by default).
    void open(const BookSpec& spec = {}, GFSize size = {}) {
        book = std::make_unique<Book>(spec);
        show(size);
    }
    // The book already made (its reading step perhaps changed) in a controller shown in a window of the size.
    void show(GFSize size = {}) {
        vc = HXDocumentViewController::makeWithDocument(book->document.get());
        vc->setBookNavigationDelegate(bookView.get());
        vc->setBookPropertiesDelegate(bookView.get());
        window = makeVisibleWindow(size.width > 0 ? size : UXScreen::mainScreen()->bounds().size);
        vc->ensureDocumentIsLoaded();
        window->setRootViewController(vc.get());
        window->layoutIfNeeded();
        commit();
    }

    PSDeviceModelScope tablet{PSDeviceModel::tablet()};  // the regular size class
    Ref<TBookView> bookView = adopt(new TBookView());
    std::unique_ptr<Book> book;
    Ref<UXWindow> window;
    Ref<HXDocumentViewController> vc;
};

}  // namespace hxdocumentviewtest
