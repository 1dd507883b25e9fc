/*
 * Fixes the steps of a page-turn test and leaves subscribe and turnPage to subclasses, which can
 * use turnBookViewPages to turn the book.
 */
#include "app/devtools/PPTTurnPageTest.h"

#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTTurnPageTest);

void PPTTurnPageTest::startTest() {
    setRunning(true);
    // Subscribed before the turn is asked for, so that its start notice is not missed.
    subscribe();
    turnPage();
}

void PPTTurnPageTest::turnBookViewPages(int64_t count) {
    Ref<FLBookViewController> book(dynamic_cast<FLBookViewController*>(bookController()));
    if (!book) return;
    // The block holds the controller until the main queue has run the turn.
    obDispatchAsync(obDispatchGetMainQueue(), [book, count] { book->turnPages_animated(count, true); });
}

void PPTTurnPageTest::obRegister(OBRegistry& r) {
    using C = PPTTurnPageTest;
    r.def<C, BookControllerDependentTest>("PPTTurnPageTest").exposed("subscribe", &C::subscribe).exposed("turnPage", &C::turnPage);
}
