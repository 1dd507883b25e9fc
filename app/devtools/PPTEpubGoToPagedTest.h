#pragma once
// Switches the open flowing book to the paged layout; measured as its parent.

#include "app/devtools/PPTEpubGoToScrolledTest.h"

class OBRegistry;

class PPTEpubGoToPagedTest : public PPTEpubGoToScrolledTest {
public:
    PPTEpubGoToPagedTest();

    static void obRegister(OBRegistry&);
};
