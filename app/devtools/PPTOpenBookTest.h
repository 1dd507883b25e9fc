#pragma once
// Opens the definition's book through the app's book presenter. Measured from
// before the book is looked up until the presenter reports it shown; no book in
// the library, or a presenter that could not open it, fails the test.

#include "app/devtools/PPTAssetDependentTest.h"

class OBRegistry;

class PPTOpenBookTest : public PPTAssetDependentTest {
public:
    void startTest() override;

    static void obRegister(OBRegistry&);
};
