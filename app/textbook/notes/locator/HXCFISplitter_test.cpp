#include "HXCFISplitter.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(HXCFISplitter, TakesTheFirstBracketedIdentifierUnlessItIsAPageMarker) {
    struct Case {
        const char* cfi;
        const char* storageID;
    };
    const Case cases[] = {
        {"epubcfi(/6/4!/4/2[side-2]/1:10)", "side-2"},
        {"/6/4!/4/2[p12]/1:0", ""},        // a page marker names no storage
        {"/6/4!/4/2[p]/1:0", "p"},          // too short to be a page marker
        {"/6/4!/4/2[pa9]/1:0", "pa9"},      // no digit after the p
        {"/6/4!/4/2[P1]/1:0", "P1"},        // the marker is a lowercase p
        {"/6/4[p3]!/4[side1]/1:0", ""},     // only the first match is considered
        {"/6/4!/4/2/1:0", ""},              // no brackets
        {"/6/4!/4[]/2", ""},                // nothing bracketed
        {"/6/4!/4[a_b]/2[ok]", "ok"},       // an underscore is not part of an identifier
        {"/6/4!/4[side 1]/2", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfi);
        EXPECT_EQ(HXCFISplitter::sharedInstance()->storageIDFromCFI(c.cfi), c.storageID);
    }
}

TEST(HXCFISplitter, IsOneInstanceThatCannotBeMadeByName) {
    EXPECT_EQ(HXCFISplitter::sharedInstance(), HXCFISplitter::sharedInstance());
    Ref<OBObject> shared = obSendBoxed(obClassNamed("HXCFISplitter"), obSel("sharedInstance")).object();
    EXPECT_EQ(shared.get(), HXCFISplitter::sharedInstance());
    EXPECT_EQ(obSendBoxed(shared.get(), obSel("copy")).object().get(), shared.get());

    OBAssertionCapture capture;
    EXPECT_FALSE(obClassNamed("HXCFISplitter")->makeInstance());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Don't alloc a singleton");
}
