#pragma once
    // An animated turn of the page scroller (fixed-layout books, PDF): measured from its start
// notice to its end notice.

    #include "app/devtools/PPTTurnPageTest.h"

    class OBRegistry;

    class PPTPageScrollerPageTurnTest : public PPTTurnPageTest {
    public:
        void subscribe() override;

        static void obRegister(OBRegistry&);
    };
