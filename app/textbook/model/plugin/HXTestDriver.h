#pragma once
// What the app's in-app performance tests use to drive an open textbook: turn a
// page, close the book, go from the chapter browser to the first chapter. Each
// checks that it was given the textbook's book view controller
// ("HXBookViewController", found by name) and performs the action later on the
// main queue, so the test's thread never touches the views. The controller chain
// is asked by name: "documentViewController", "interactiveCanvasController",
// "chapterBrowserController".

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class HXTestDriver : public OBObject {
public:
    // "validateController:": the object when it is a book view controller, else none.
    static OBObject* validateController(OBObject* controller);
    // "turnPageWithBookController:direction:": left for a negative direction, else right; whether
    // the turn was dispatched.
    static bool turnPageWithBookController_direction(OBObject* controller, int64_t direction);
    // "closeBookWithBookController:": always false.
    static bool closeBookWithBookController(OBObject* controller);
    // "goToFirstChapterWithController:": always false; nothing without a chapter browser.
    static bool goToFirstChapterWithController(OBObject* controller);

    static void obRegister(OBRegistry&);

private:
    HXTestDriver() = default;
};
