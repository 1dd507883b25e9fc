#pragma once
// Shared by the reader's tests: the F1 book in a temporary store, read by a
// book view controller at the root of a visible window on the manual clock.

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/ui/UXTesting.h"

class F1Window : public UXToolkitTest {
protected:
    OBManualClockScope clock{1000};
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    void SetUp() override {
        window->setRootViewController(reader.get());
        OBTestPump::drain();
    }
};
