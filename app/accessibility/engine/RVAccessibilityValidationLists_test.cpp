/*
 * Pins the size of the two validation lists, then runs checks against the classes linked into this
 * program. A small table of rows about absent names shows how failures, guards and log lines
 * correspond, and the last test runs the real lists. Each run happens under a capture object,
 * which sets the reporting preferences and gathers log lines until it goes out of scope.
 */
#include "app/accessibility/engine/RVAccessibilityValidationLists.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string_view>

namespace {

// The engine's drawable values and kit views this program links: every check of theirs passes.
constexpr std::string_view kRegisteredEngineClasses[] = {
    "RVDFill",          "RVDColorFill",        "RVDGradient",          "RVDAngleGradient",         "RVDGradientStop",
    "RVDImageFill",     "RVDTextureSet",       "RVDShadow",            "RVDDropShadow",            "RVDContactShadow",
    "RVDCurvedShadow",  "RVDReflection",       "RVDStroke",            "RVDSmartStroke",           "RVDBrushStroke",
    "RVDCalligraphyStroke", "RVDStrokePattern", "RVDFrame",            "RVDFrameSpec",             "RVDLineEnd",
    "RVDLinePreset",    "RVDMediaStyle",       "RVDBezierPath",        "RVDPathSource",            "RVDScalarPathSource",
    "RVDPointPathSource", "RVDBezierPathSource", "RVDEditableBezierPathSource", "RVDCalloutPathSource",
    "RVDConnectionLinePathSource", "RVDShadowSwatch", "RVKPageControl", "RVKToolbar",
};

// Compares whole names, so a subclass or a longer name with the same beginning does not count as
// registered.
bool isRegisteredEngineClass(std::string_view owner) {
    return std::find(std::begin(kRegisteredEngineClasses), std::end(kRegisteredEngineClasses), owner) !=
           std::end(kRegisteredEngineClasses);
}

using K = RVAccessibilityValidationKind;

// A row carries a single guard value, so the counts for two different guards never overlap.
size_t countGuarded(std::span<const RVAccessibilityValidationCheck> checks, RVAccessibilityValidationGuard guard) {
    return size_t(std::count_if(checks.begin(), checks.end(), [guard](const auto& c) { return c.guard == guard; }));
}

// The numbers are exact: adding or removing a row in either list means changing them here too. Of
// the 458 engine rows 9 + 10 = 19 are guarded, which leaves 439 that run with both supports off.
TEST(RVAccessibilityValidationLists, ListsHoldEveryCheckOfTheCategories) {
    EXPECT_EQ(RVAccessibilityEngineValidationChecks().size(), 458u);
    EXPECT_EQ(RVAccessibilityExtraValidationChecks().size(), 56u);
    EXPECT_EQ(countGuarded(RVAccessibilityEngineValidationChecks(), RVAccessibilityValidationGuard::Charts), 9u);
    EXPECT_EQ(countGuarded(RVAccessibilityEngineValidationChecks(), RVAccessibilityValidationGuard::TableEditing), 10u);
}

TEST(RVAccessibilityValidationLists, NothingRunsWithReportingOff) {
    RVAccessibilityValidationCapture capture(false);
    // Both supports are passed as on, so no guard skips a row and the empty result can come only
    // from the reporting flag.
    EXPECT_TRUE(RVAccessibilityRunValidationChecks(RVAccessibilityEngineValidationChecks(), true, true).empty());
    EXPECT_TRUE(RVAccessibilityRunValidationChecks(RVAccessibilityExtraValidationChecks(), true, true).empty());
    EXPECT_TRUE(capture.lines.empty());
}

// The eight rows cover different kinds and name a class and a protocol that are not registered, so
// each row that runs must fail. The last two carry a guard.
TEST(RVAccessibilityValidationLists, MissingClassFailsEveryCheckOfItsRowWithOneLineEach) {
    constexpr RVAccessibilityValidationCheck row[] = {
        {K::Exists, "TAXGoneEngineClass", "", ""},
        {K::KindOf, "TAXGoneEngineClass", "OBObject", ""},
        {K::OwnInstanceMethod, "TAXGoneEngineClass", "layout", ""},
        {K::CompleteInstanceMethod, "TAXGoneEngineClass", "hitRep:", "@", {"{GFPoint=dd}"}},
        {K::IvarType, "TAXGoneEngineClass", "mRep", "RVDRep"},
        {K::RequiredInstanceMethod, "TAXGoneEngineProtocol", "canvasSelection", ""},
        {K::CompleteInstanceMethod, "TAXGoneEngineClass", "chart", "@", {}, RVAccessibilityValidationGuard::Charts},
        {K::Ivar, "TAXGoneEngineClass", "mTextSegment", "", {}, RVAccessibilityValidationGuard::TableEditing},
    };
    // The defaults are reporting on and crashing off, so failures are logged and the test goes on.
    RVAccessibilityValidationCapture capture;
    // With both supports off the Charts and TableEditing rows are passed over, and 8 - 2 = 6
    // remain.
    auto failed = RVAccessibilityRunValidationChecks(row, false, false);
    EXPECT_EQ(failed.size(), 6u) << "the guarded checks are skipped with their support off";
    EXPECT_EQ(capture.lines.size(), 6u);
    // The capture looks for the text anywhere within a line, so the common prefix of the
    // validation lines need not be repeated in these expectations.
    EXPECT_TRUE(capture.logged("Class not present: TAXGoneEngineClass"));
    EXPECT_TRUE(capture.logged("TAXGoneEngineClass is not a kind of OBObject"));
    EXPECT_TRUE(capture.logged("TAXGoneEngineClass Instance method not present: layout"));
    EXPECT_TRUE(capture.logged("Class missing: TAXGoneEngineClass"));
    EXPECT_TRUE(capture.logged("TAXGoneEngineClass : Ivar is not the right type: mRep [Should be: RVDRep was: ]"));
    EXPECT_TRUE(capture.logged("TAXGoneEngineProtocol Protocol required instance method not present: canvasSelection"));
    // The selector ends in a colon and the description adds another before the encoding, hence the
    // two in a row. Only one argument slot is filled, so the parentheses hold one encoding.
    EXPECT_EQ(RVAccessibilityDescribeValidationCheck(row[3]), "TAXGoneEngineClass hitRep:: @ ({GFPoint=dd})");

    // The capture keeps adding to the same vector; without the clearing, the second run would
    // bring the count to 6 + 8 = 14.
    capture.lines.clear();
    EXPECT_EQ(RVAccessibilityRunValidationChecks(row, true, true).size(), 8u);
    EXPECT_EQ(capture.lines.size(), 8u);
}

// The pass over the engine and platform this program links: every failure is one
// log line, and the output names each by class, member and encoding (what the
// engine has not registered yet).
TEST(RVAccessibilityValidationLists, PassOverTheLinkedEngineReportsEachFailureByName) {
    for (auto [title, checks] : {std::pair{"performValidation", RVAccessibilityEngineValidationChecks()},
                                 std::pair{"performExtraValidation", RVAccessibilityExtraValidationChecks()}}) {
        // Made anew for each list, so the line count below belongs to that list alone.
        RVAccessibilityValidationCapture capture;
        // Both supports are on so that the guarded rows are tried as well.
        auto failed = RVAccessibilityRunValidationChecks(checks, true, true);
        EXPECT_EQ(capture.lines.size(), failed.size()) << title;
        std::cout << title << ": " << checks.size() - failed.size() << " of " << checks.size() << " pass\n";
        // Printing a failure does not fail the test. Only the owners singled out in the last loop
        // do that: names beginning with "UX", OBObject and the classes of the table above.
        for (const RVAccessibilityValidationCheck* check : failed)
            std::cout << "  fails: " << RVAccessibilityDescribeValidationCheck(*check) << "\n";
        for (const std::string& line : capture.lines) std::cout << "  " << line << "\n";
        // The toolkit and the root object are this system's own, and so are the engine's values and kit views:
        // what the categories use of them is there.
        for (const RVAccessibilityValidationCheck* check : failed)
            EXPECT_FALSE(check->owner.starts_with("UX") || check->owner == "OBObject" || isRegisteredEngineClass(check->owner))
                << RVAccessibilityDescribeValidationCheck(*check);
    }
}

}  // namespace
