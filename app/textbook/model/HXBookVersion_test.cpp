/*
 * Checks version parsing, the report for too many components, ordering with equality, and the
 * shared unversioned value. The first and third tests run tables of texts through the helper v,
 * the third in both directions. Captured assertion reports separate the failure that is reported
 * from those that only make a version invalid. The last test also calls the class by its
 * registered name.
 */
#include "HXBookVersion.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

Ref<HXBookVersion> v(const char* text) { return HXBookVersion::bookVersionWithVersionString(text); }

}  // namespace

TEST(HXBookVersion, ParsesUpToThreeCanonicalComponents) {
    struct Case {
        const char* text;
        bool valid;
        uint64_t major, minor, subMinor;
    };
    // "1..2", "3." and "." each produce an empty piece, which is enough to make the version
    // invalid. Parts left out of a valid text count as 0, so "4.1" has subMinor 0.
    const Case cases[] = {
        {"", true, 0, 0, 0},          {"0", true, 0, 0, 0},         {"10", true, 10, 0, 0},
        {"2", true, 2, 0, 0},         {"1.2.3", true, 1, 2, 3},     {"4.1", true, 4, 1, 0},
        {"01", false, 0, 0, 0},       {"+1", false, 0, 0, 0},       {"1a", false, 0, 0, 0},
        {"1 ", false, 0, 0, 0},       {" 1", false, 0, 0, 0},       {"1..2", false, 1, 0, 2},
        {"3.", false, 3, 0, 0},       {".", false, 0, 0, 0},        {"-1", false, 0, 0, 0},
        {"1.x", false, 1, 0, 0},
        // The largest a signed 64-bit number holds is valid; one past it, or past 64 bits, never wraps.
        {"9223372036854775807", true, 9223372036854775807ull, 0, 0},
        {"9223372036854775808", false, 0, 0, 0},
        {"1.18446744073709551616", false, 1, 0, 0},
        {"1.2.99999999999999999999999", false, 1, 2, 0},
    };
    OBAssertionCapture capture;
    for (const Case& c : cases) {
        Ref<HXBookVersion> version = v(c.text);
        EXPECT_EQ(version->isValid(), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(version->isUnversioned(), *c.text == 0) << c.text;
        EXPECT_EQ(version->versionString(), c.text);
        // The number columns are compared for valid rows only; in the other rows they are not
        // checked.
        if (c.valid) {
            EXPECT_EQ(version->majorVersion(), c.major) << c.text;
            EXPECT_EQ(version->minorVersion(), c.minor) << c.text;
            EXPECT_EQ(version->subMinorVersion(), c.subMinor) << c.text;
        }
    }
    // A malformed or oversized component makes the version invalid without a report.
    EXPECT_TRUE(capture.reports().empty());
}

TEST(HXBookVersion, TooManyComponentsIsInvalidAndReported) {
    OBAssertionCapture capture;
    Ref<HXBookVersion> version = v("1.2.3.4");
    EXPECT_FALSE(version->isValid());
    // Parsing stops before any number is assigned, so the well-formed 1, 2 and 3 are dropped too.
    EXPECT_EQ(version->majorVersion() + version->minorVersion() + version->subMinorVersion(), 0u);
    EXPECT_TRUE(capture.contains("Error, version string 1.2.3.4 contains too many dot-separated components"));
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST(HXBookVersion, ComparisonTable) {
    struct Case {
        const char* a;
        const char* b;
        bool aNewer, bNewer, equal;
    };
    // "1.2" against "1.2.0" is neither newer nor equal, because ordering fills the missing part
    // with 0 while equality compares the texts. The empty text is valid, so it beats "1.x". "1.10"
    // beats "1.9" because parts compare as numbers. "9223372036854775808" is one past the signed
    // limit, hence invalid, and loses to "0".
    const Case cases[] = {
        {"1.2.3", "1.2", true, false, false},
        {"1.2", "1.2.0", false, false, false},
        {"1.2", "1.2", false, false, true},
        {"0", "", true, false, false},
        {"", "", false, false, true},
        {"0.1", "1.x", true, false, false},
        {"1.x", "1.y", false, false, false},
        {"1.x", "1.x", false, false, true},
        {"", "1.x", true, false, false},
        {"2", "1.9.9", true, false, false},
        {"1.10", "1.9", true, false, false},
        {"1.0.10", "1.0.9", true, false, false},
        {"9223372036854775807", "9223372036854775806.9", true, false, false},
        {"9223372036854775808", "0", false, true, false},
    };
    for (const Case& c : cases) {
        Ref<HXBookVersion> a = v(c.a), b = v(c.b);
        EXPECT_EQ(a->isStrictlyNewerThanBookVersion(b.get()), c.aNewer) << c.a << " > " << c.b;
        // Swapping the operands catches an ordering that would call both versions newer, and an
        // equality that depends on the side.
        EXPECT_EQ(b->isStrictlyNewerThanBookVersion(a.get()), c.bNewer) << c.b << " > " << c.a;
        EXPECT_EQ(a->isEqualToBookVersion(b.get()), c.equal) << c.a << " == " << c.b;
        EXPECT_EQ(b->isEqualToBookVersion(a.get()), c.equal) << c.b << " == " << c.a;
    }
}

TEST(HXBookVersion, UnversionedValueIsSharedAndDescribed) {
    Ref<HXBookVersion> shared = HXBookVersion::unversionedBookVersion();
    EXPECT_EQ(shared.get(), HXBookVersion::unversionedBookVersion().get());
    // Compares pointers: a fresh value is another object, though the next line finds it equal.
    EXPECT_NE(shared.get(), HXBookVersion::newUnversionedBookVersion().get());
    EXPECT_TRUE(shared->isEqual(HXBookVersion::newUnversionedBookVersion().get()));
    EXPECT_EQ(shared->description(), "(unversioned)");
    EXPECT_EQ(v("4.1")->description(), "4.1");
    // Both have the numbers 0, 0, 0, so only the unversioned flag can order them.
    EXPECT_TRUE(v("0")->isStrictlyNewerThanBookVersion(shared.get()));
    EXPECT_FALSE(shared->isStrictlyNewerThanBookVersion(v("0").get()));
    // Callers above the model reach it by name.
    Ref<OBObject> byName =
        obSend<Ref<HXBookVersion>>(obClassNamed("HXBookVersion"), obSel("bookVersionWithVersionString:"), std::string("3.1"));
    ASSERT_TRUE(byName);
    // The temporary "3" lives until the send has returned, so its raw pointer stays good. The cast
    // gives the argument the exact parameter type of the method. 3.1 wins on the minor number, 1
    // against 0.
    EXPECT_TRUE(obSend<bool>(byName.get(), obSel("isStrictlyNewerThanBookVersion:"), static_cast<const HXBookVersion*>(v("3").get())));
}
