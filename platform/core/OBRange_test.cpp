/*
 * Checks range arithmetic and text conversion, then that a range passes unchanged through boxing
 * and through reads and writes by key. The second half needs a registered class whose accessors
 * use the range type.
 */
#include "platform/core/OBRange.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {
// A class whose method takes and answers a range, as text views and search results do.
struct TRangeHolder : OBObject {
    OBRange selected{2, 3};
    OBRange selectedRange() const { return selected; }
    void setSelectedRange(OBRange r) { selected = r; }
};
}  // namespace

TEST(OBRange, ArithmeticTextAndNotFound) {
    EXPECT_EQ(OBNotFound, uint64_t(0x7FFFFFFFFFFFFFFF));
    EXPECT_TRUE(OBInvalidRange.isNotFound());
    EXPECT_EQ(OBInvalidRange.length, 0u);
    EXPECT_EQ(OBMaxRange({3, 4}), 7u);
    // The end is exclusive: {3, 4} covers 3 to 6, so 6 is inside and 7 is not.
    EXPECT_TRUE(OBLocationInRange(6, {3, 4}));
    EXPECT_FALSE(OBLocationInRange(7, {3, 4}));
    // The ranges end at 5 and 8, so they share 3 and 4: start 3, length 2.
    EXPECT_EQ(OBIntersectionRange({0, 5}, {3, 5}), (OBRange{3, 2}));
    EXPECT_EQ(OBIntersectionRange({0, 2}, {3, 5}), (OBRange{0, 0}));
    // A union also covers the gap: position 2 is in neither range but lies within {0, 8}.
    EXPECT_EQ(OBUnionRange({0, 2}, {3, 5}), (OBRange{0, 8}));
    EXPECT_EQ(OBStringFromRange({3, 4}), "{3, 4}");
    EXPECT_EQ(OBRangeFromString("{3, 4}"), (OBRange{3, 4}));
    EXPECT_EQ(OBRangeFromString("nothing"), (OBRange{0, 0}));
}

TEST(OBRange, BoxesWithItsStructureEncoding) {
    // The static initialiser runs once per process, so repeating the test does not register the
    // class again.
    static bool once = [] {
        OBRegistry::shared()
            .def<TRangeHolder, OBObject>("TRangeHolder")
            .exposed("selectedRange", &TRangeHolder::selectedRange)
            .exposed("setSelectedRange:", &TRangeHolder::setSelectedRange);
        return true;
    }();
    (void)once;
    OBValue boxed = obBox(OBRange{7, 9});
    EXPECT_EQ(boxed.typeEncoding(), "{_OBRange=QQ}");
    EXPECT_EQ(obUnbox<OBRange>(boxed), (OBRange{7, 9}));

    auto holder = adopt(new TRangeHolder);
    const OBMethod* m = obClassNamed("TRangeHolder")->lookupMethod(obSel("selectedRange"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->signature().returnEncoding, "{_OBRange=QQ}");
    EXPECT_EQ(obValueForKey(holder.get(), "selectedRange").structAs<OBRange>(), (OBRange{2, 3}));
    // The field has a different name from the key, so checking it directly shows that the write
    // went through setSelectedRange:.
    obSetValueForKey(holder.get(), obBox(OBRange{4, 1}), "selectedRange");
    EXPECT_EQ(holder->selected, (OBRange{4, 1}));
}
