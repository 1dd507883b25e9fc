#pragma once
// Closes the definition's book through the app's book presenter, animated.
// Measured until the close completes; no book in the library fails the test.

#include "app/devtools/PPTAssetDependentTest.h"

class OBRegistry;

class PPTCloseBookTest : public PPTAssetDependentTest {
public:
    void startTest() override;

    static void obRegister(OBRegistry&);
};
