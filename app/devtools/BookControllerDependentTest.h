#pragma once
// A performance test that needs the open book's view controller: it takes the
// test-driver dispatcher's current one, or, while there is none, subscribes
// for changes and is handed the first controller that comes (the runner waits
// for it as the test's handler).

#include "app/devtools/PPTBasicTest.h"

class OBRegistry;

class BookControllerDependentTest : public PPTBasicTest {
public:
    // Blocks the tests queue while it reads the dispatcher on the dispatcher's queue.
    bool hasHandler() override;
    // "onBookViewControllerChange:", from the dispatcher's queue with the dispatcher.
    void onBookViewControllerChange(OBObject* dispatcher);

    OBObject* bookController() const noexcept { return _bookController.get(); }
    void setBookController(OBObject* controller) { _bookController = Ref<OBObject>(controller); }

    static void obRegister(OBRegistry&);

private:
    void bookControllerChanged(Ref<OBObject> controller);
    Ref<OBObject> _bookController;
};
