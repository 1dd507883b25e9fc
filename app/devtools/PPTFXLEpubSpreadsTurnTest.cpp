/*
 * Measures a turn with overlapping animations by counting those in progress. Slide and curl
 * notices share one pair of observers, which only pass the step on to the tests queue. Counting
 * there keeps the steps in order without a lock.
 */
#include "app/devtools/PPTFXLEpubSpreadsTurnTest.h"

#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTFXLEpubSpreadsTurnTest);

void PPTFXLEpubSpreadsTurnTest::subscribe() {
    observe(kDXTestDriverCurlAnimationStart, "animationStart:");
    observe(kDXTestDriverSlideAnimationStart, "animationStart:");
    observe(kDXTestDriverCurlAnimationEnd, "animationEnd:");
    observe(kDXTestDriverSlideAnimationEnd, "animationEnd:");
}

void PPTFXLEpubSpreadsTurnTest::animationStart(OBNotification*) {
    // `inQueue` hands the test back as its base type, hence the cast.
    inQueue([](PPTBasicTest* self) { static_cast<PPTFXLEpubSpreadsTurnTest*>(self)->animationStarted(); });
}

void PPTFXLEpubSpreadsTurnTest::animationEnd(OBNotification*) {
    inQueue([](PPTBasicTest* self) { static_cast<PPTFXLEpubSpreadsTurnTest*>(self)->animationEnded(); });
}

void PPTFXLEpubSpreadsTurnTest::animationStarted() {
    // Slide start makes 1 and opens the interval, curl start makes 2 and reports nothing; the
    // slide's end leaves 1, and the curl's end reaches 0 and finishes.
    if (++_animationCount == 1) startPPTTest();
}

void PPTFXLEpubSpreadsTurnTest::animationEnded() {
    // An end without its start (an animation of the turn before) would keep the count from reaching 1 again.
    if (_animationCount == 0) return;
    if (--_animationCount == 0) finishPPTTestWithResult(0);
}

void PPTFXLEpubSpreadsTurnTest::obRegister(OBRegistry& r) {
    using C = PPTFXLEpubSpreadsTurnTest;
    r.def<C, PPTTurnPageTest>("PPTFXLEpubSpreadsTurnTest")
        .exposed("animationStart:", &C::animationStart)
        .exposed("animationEnd:", &C::animationEnd)
        .property("animationCount", &C::animationCount, &C::setAnimationCount);
}
