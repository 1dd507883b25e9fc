/*
 * Checks that pairs compare by content, that the mutable pair's setters take effect, and that
 * pairs survive a round trip through the keyed archiver.
 */
#include "app/import/css/PFSPair.h"

#include "app/import/css/PFSMutablePair.h"
#include "app/import/css/PFSPairNonRetainedValue.h"

#include "app/import/css/OBString+CSSAdditions.h"
#include "app/import/css/PFSCssLexer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace {

Ref<PFSPair> pair(int kind, const char* value) { return PFSPair::pairWithType_value(kind, value); }

TEST(PFSPair, PairsAreEqualByKindAndValue) {
    EXPECT_TRUE(pair(PFSTokenIDENT, "red")->isEqual(pair(PFSTokenIDENT, "red").get()));
    EXPECT_EQ(pair(PFSTokenIDENT, "red")->hash(), pair(PFSTokenIDENT, "red")->hash());
    EXPECT_FALSE(pair(PFSTokenIDENT, "red")->isEqual(pair(PFSTokenSTRING, "red").get()));
    // The two objects differ in class but not in kind or value, and only those count.
    EXPECT_TRUE(pair(PFSTokenIDENT, "red")->isEqual(PFSMutablePair::pairWithType_value(PFSTokenIDENT, "red").get()));
    // The kind is printed as its bare number, and archived as a number too, so this line fails if
    // the code of PFSTokenPX moves.
    EXPECT_EQ(pair(PFSTokenPX, "1")->description(), "<PFSPair>280,1</PFSPair>");
    EXPECT_EQ(PFSPair::pair()->type(), 0);
    Ref<PFSMutablePair> m = PFSMutablePair::pairWithType_value(1, "a");
    m->setType(PFSTokenHASH);
    m->setValue("fff");
    // The copy must carry the kind and value set last, not those the pair was made with.
    EXPECT_TRUE(m->copy()->isEqual(pair(PFSTokenHASH, "fff").get()));
    EXPECT_EQ(stringWithURLFromCssUriValue("url(OPS/a.png)"), "OPS/a.png");
}

TEST(PFSPair, APairArchivesItsKindThenItsValue) {
    // An operator's kind is its character code, so the comma serves as both kind and text.
    const PFSValueList arguments{pair(PFSTokenNUMBER, "1"), pair(',', ",")};
    for (Ref<PFSPair> original : {pair(PFSTokenIDENT, "red"), PFSPair::functionPair("rgb(", arguments),
                                  Ref<PFSPair>(PFSPairNonRetainedValue::pairWithType_value(PFSTokenSTRING, "kept"))}) {
        SCOPED_TRACE(original->description());
        const OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(original));
        Ref<PFSPair> back = OBKeyedUnarchiver::unarchiveObjectWithData(data).objectAs<PFSPair>();
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(original.get()));
        // The function pair must come back with both arguments; for the other two pairs both
        // counts are 0.
        EXPECT_EQ(back->functionArguments().size(), original->functionArguments().size());
    }
}

}  // namespace
