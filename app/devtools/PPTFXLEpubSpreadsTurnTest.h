#pragma once
// A spread turn of a picture book, where a slide and a curl may overlap:
// measured from the first animation that starts until every one that started
// has ended (a count of the animations in progress, on the tests queue).

#include "app/devtools/PPTTurnPageTest.h"

class OBRegistry;

class PPTFXLEpubSpreadsTurnTest : public PPTTurnPageTest {
public:
    void subscribe() override;
    // Observers: the counting itself runs on the tests queue.
    void animationStart(OBNotification* notification);
    void animationEnd(OBNotification* notification);

    int32_t animationCount() const noexcept { return _animationCount; }
    void setAnimationCount(int32_t count) { _animationCount = count; }

    static void obRegister(OBRegistry&);

private:
    void animationStarted();
    void animationEnded();
    int32_t _animationCount = 0;
};
