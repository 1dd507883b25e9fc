#pragma once
// For textbooks, never measured: opens the first chapter of the chapter
// browser in the document view (the textbook's test driver, by name) and
// succeeds 3 seconds later.

#include "app/devtools/BookControllerDependentTest.h"

class OBRegistry;

class PPTShowDVCTest : public BookControllerDependentTest {
public:
    static constexpr double kSettleDelay = 3;

    void startTest() override;

    static void obRegister(OBRegistry&);
};
