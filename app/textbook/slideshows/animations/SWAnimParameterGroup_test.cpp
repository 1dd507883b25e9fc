/*
 * Checks animation parameter groups, which are archived lists of named numbers and curves, against
 * small files written for each test. The fixture archives name, type and value dictionaries into a
 * private directory; the tests load them through the cache or directly and ask for constants,
 * curve values and timing functions. Failed look-ups are judged twice, by the zero or null they
 * return and by the message an OBAssertionCapture holds, so where a capture begins and is cleared
 * decides which reports count. The last test reads the packaged parameter files instead and holds
 * them to its tables of names and end values.
 */
#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

// One cubic segment from (0, y0) to (1, y1): x runs over the percent and y is the value, so
// curve(0, 1, ...) rises and curve(1, 0, ...) falls.
Ref<RVDBezierPath> curve(double y0, double y1, GFPoint c1, GFPoint c2) {
    Ref<RVDBezierPath> p = RVDBezierPath::make();
    p->moveToPoint({0, y0});
    p->curveToPoint_controlPoint1_controlPoint2({1, y1}, c1, c2);
    return p;
}
OBValue parameter(const std::string& name, int64_t type, OBValue value) {
    OBDictionary d{{"name", OBValue(name)}, {"type", OBValue(type)}};
    // A null value leaves the key out altogether, which is how sample() makes "Empty", the entry
    // behind the "No value found" report.
    if (!value.isNull()) d.set("value", std::move(value));
    return OBValue(std::move(d));
}

class SWAnimParameterGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side, and tests within a run, out
        // of each other's files.
        dir = std::filesystem::temp_directory_path() / ("swparams-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // With the device root inside dir, whatever is written beneath that root goes when
        // TearDown removes the directory.
        OBDeviceRoot::setPath((dir / "root").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A failed archive is a non-fatal failure, so the path comes back even then and the test goes
    // on to its own checks.
    std::string write(const std::string& file, OBArray parameters) {
        const std::string path = (dir / file).string();
        EXPECT_TRUE(OBKeyedArchiver::archiveRootObject_toFile(OBValue(std::move(parameters)), path));
        return path;
    }
    // Fade 0 → 1 with control points (0.25, 0.1) and (0.75, 0.9); a constant; a line-only curve.
    std::string sample(const std::string& file = "Sample.parameterGroup") {
        // A line has no control points, which the timing function test relies on; its height of
        // 0.5 is the same from end to end.
        Ref<RVDBezierPath> flat = RVDBezierPath::make();
        flat->moveToPoint({0, 0.5});
        flat->lineToPoint({1, 0.5});
        // The names are deliberately out of order: "Fade" is written first, but a sorted group
        // must begin with "Empty".
        return write(file, {parameter("Fade", 10, OBValue(curve(0, 1, {0.25, 0.1}, {0.75, 0.9}))),
                            parameter("Size", 1, OBValue(2.5)), parameter("Flat", 10, OBValue(flat)),
                            parameter("Empty", 1, OBValue()), parameter("Other", 11, OBValue(curve(1, 0, {0.3, 1}, {0.6, 0})))});
    }
    std::filesystem::path dir;
};

}  // namespace

// Group a is held throughout, so the second request, made after the file has changed, must come
// back with the very same object.
TEST_F(SWAnimParameterGroupTest, TheCacheSharesOneGroupPerPathAndReadsItOnce) {
    const std::string path = sample();
    Ref<SWAnimParameterGroup> a = SWAnimParameterGroup::parameterGroupForFile(path);
    // Same path, other contents: a second read would show 9.0 for "Size" and one parameter where
    // the first read found 2.5 and five.
    write("Sample.parameterGroup", {parameter("Size", 1, OBValue(9.0))});
    Ref<SWAnimParameterGroup> b = SWAnimParameterGroup::parameterGroupForFile(path);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_DOUBLE_EQ(b->valueForConstant("Size"), 2.5) << "read once, at creation";
    EXPECT_EQ(a->name(), "Sample");
    EXPECT_EQ(a->parameterArray().array().size(), 5u);
    EXPECT_EQ(a->parameterArray()[0]["name"].string(), "Empty") << "sorted by name";
    // By name, as the effects reach it.
    OBValue byName = obSendBoxed(obClassNamed("SWAnimParameterGroup"), obSel("parameterGroupForFile:"), {OBValue(path)});
    // The runtime call must end in the same cache as the direct one, hence the comparison of
    // pointers and not of contents.
    EXPECT_EQ(byName.objectPointer(), a.get());
    EXPECT_DOUBLE_EQ(obSendBoxed(a.get(), obSel("valueForConstant:"), {OBValue("Size")}).doubleValue(), 2.5);
}

TEST_F(SWAnimParameterGroupTest, LookUpsAnswerTheirValuesOrZeroAfterAReport) {
    Ref<SWAnimParameterGroup> g = SWAnimParameterGroup::makeWithFileName(sample());
    // The capture starts after the group is loaded, so the counts below concern look-ups alone.
    OBAssertionCapture capture;
    EXPECT_DOUBLE_EQ(g->valueForConstant("Size"), 2.5);
    EXPECT_NEAR(g->valueForAnimationCurve_atPercent("Fade", 0), 0, 1e-9);
    EXPECT_NEAR(g->valueForAnimationCurve_atPercent("Fade", 1), 1, 1e-9);
    // Halfway along its parameter this curve is at x 0.4625, y 0.5; at x 0.5 the value has fallen
    // to about 0.44, which the tolerance of 0.1 allows for.
    EXPECT_NEAR(g->valueForAnimationCurve_atPercent("Other", 0.5), 0.5, 0.1) << "any kind of curve serves";
    EXPECT_TRUE(capture.reports().empty());

    // The constant flag picks the look-up to call; percent matters to the curve look-up alone.
    struct Case { const char* name; bool constant; double percent; const char* message; };
    // "Missing" appears twice because the two look-ups word their reports differently; "Fade" and
    // "Size" are each asked for as the other kind.
    for (const Case& k : {Case{"Fade", true, 0, "Parameter 'Fade' is not a constant!"},
                          Case{"Missing", true, 0, "Could not find animation parameter named Missing!"},
                          Case{"Empty", true, 0, "No value found in parameter Empty!"},
                          Case{"Missing", false, 0.5, "Could not find animation curve named Missing!"},
                          Case{"Size", false, 0.5, "No path found in curve named Size!"}}) {
        // Without this the reports of earlier cases would add up and the count of one would fail
        // from the second case on.
        capture.clear();
        const double v = k.constant ? g->valueForConstant(k.name) : g->valueForAnimationCurve_atPercent(k.name, k.percent);
        EXPECT_EQ(v, 0) << k.message;
        // Fatal, because the next two lines index the first report and must not run on an empty
        // list.
        ASSERT_EQ(capture.reports().size(), 1u) << k.message;
        EXPECT_EQ(capture.reports()[0].message, k.message);
        EXPECT_EQ(capture.reports()[0].file, "Tamble/Classes/Widgets/Showdeck/Animations/SWAnimParameterGroup");
    }
    // Out of range: reported once, used unclamped (the path holds its end value past 1).
    capture.clear();
    EXPECT_NEAR(g->valueForAnimationCurve_atPercent("Fade", 1.2), 1, 1e-9);
    EXPECT_EQ(capture.reports().size(), 1u);
    capture.clear();
    // The result is dropped: below zero this test fixes the report and says nothing of the value.
    g->valueForAnimationCurve_atPercent("Fade", -0.1);
    EXPECT_TRUE(capture.contains("percent < 0!"));
    capture.clear();
    // Comparisons with NaN are false, so the range checks must be phrased as what has to hold. A
    // test for percent < 0 would let NaN through without a report.
    g->valueForAnimationCurve_atPercent("Fade", std::nan(""));
    EXPECT_EQ(capture.reports().size(), 2u) << "NaN is neither at least 0 nor at most 1";
}

// Points 1 and 2 of the timing function must be the two control points of the curve in the path.
// The order matters: the curves that succeed come first, then the check for no reports, then the
// two names that must report.
TEST_F(SWAnimParameterGroupTest, TimingFunctionsTakeTheLastCurvesControlPoints) {
    Ref<SWAnimParameterGroup> g = SWAnimParameterGroup::makeWithFileName(sample());
    OBAssertionCapture capture;
    Ref<UXMediaTimingFunction> f = g->mediaTimingFunctionForAnimationCurve("Fade");
    ASSERT_TRUE(f);
    // Both sides are compared in single precision, where 0.1 and 0.9 need not equal their double
    // values exactly.
    EXPECT_FLOAT_EQ(float(f->controlPointAtIndex(1).x), 0.25f);
    EXPECT_FLOAT_EQ(float(f->controlPointAtIndex(1).y), 0.1f);
    EXPECT_FLOAT_EQ(float(f->controlPointAtIndex(2).x), 0.75f);
    EXPECT_FLOAT_EQ(float(f->controlPointAtIndex(2).y), 0.9f);
    Ref<UXMediaTimingFunction> flat = g->mediaTimingFunctionForAnimationCurve("Flat");
    ASSERT_TRUE(flat);
    // A path made of a line alone still yields a function, with both points at zero and no report.
    EXPECT_EQ(flat->controlPointAtIndex(1), GFPointZero);
    EXPECT_EQ(flat->controlPointAtIndex(2), GFPointZero);
    EXPECT_TRUE(capture.reports().empty());
    // "Other" serves well for values at a percent, yet here it gives null and a report: a timing
    // function asks more of a path than a look-up does.
    EXPECT_FALSE(g->mediaTimingFunctionForAnimationCurve("Other"));
    EXPECT_TRUE(capture.contains("Parameter 'Other' is not a simple path!"));
    EXPECT_FALSE(g->mediaTimingFunctionForAnimationCurve("Nope"));
    EXPECT_TRUE(capture.contains("Could not find animation curve named Nope!"));
}

// Loading never fails outright in these cases: a missing or unreadable file is reported, and the
// group that comes back still answers look-ups with zero.
TEST_F(SWAnimParameterGroupTest, EqualNamesAndMissingOrBrokenFiles) {
    Ref<SWAnimParameterGroup> g = SWAnimParameterGroup::makeWithFileName(
        write("Twice.parameterGroup", {parameter("A", 1, OBValue(1.0)), parameter("A", 1, OBValue(2.0))}));
    EXPECT_DOUBLE_EQ(g->valueForConstant("A"), 2) << "the later of equal names wins";

    OBAssertionCapture capture;
    Ref<SWAnimParameterGroup> missing = SWAnimParameterGroup::makeWithFileName((dir / "None.parameterGroup").string());
    // A missing file gives both messages, first for the path and then for the contents that could
    // not be had.
    EXPECT_TRUE(capture.contains("File doesn't exist at path!"));
    EXPECT_TRUE(capture.contains("Invalid file???"));
    EXPECT_EQ(missing->valueForConstant("A"), 0);
    std::filesystem::path junk = dir / "Junk.parameterGroup";
    // The 14 is the length of the text without its closing null character.
    OBFileManager::defaultManager()->createFileAtPath(junk.string(), OBData("not an archive", 14));
    capture.clear();
    Ref<SWAnimParameterGroup> broken = SWAnimParameterGroup::makeWithFileName(junk.string());
    EXPECT_TRUE(capture.contains("Invalid file???"));
    EXPECT_EQ(broken->valueForAnimationCurve_atPercent("A", 0.5), 0);
    capture.clear();
    SWAnimParameterGroup::makeWithFileName("");
    EXPECT_TRUE(capture.contains("nil file path to animation parameters!"));
}

// Follows one group through an edit, a write and a reset. makeWithFileName reads from disk again
// at each step, so the working copy and the packaged file can be compared with what the group
// holds in memory.
TEST_F(SWAnimParameterGroupTest, TheTuningFolderTakesAWorkingCopyAndResetRestoresThePackagedOne) {
    const std::string packaged = sample();
    Ref<SWAnimParameterGroup> g = SWAnimParameterGroup::makeWithFileName(packaged);
    int changes = 0;
    // The prior option asks for a call before the change as well as after it, so one set counts as
    // 2. The handle is kept in a local so that the observation lasts for the test.
    Ref<OBKeyValueObservation> watch = obObserve(g.get(), "parameterArray", OBKeyValueObservingOptionPrior,
                                                 [&](OBObject*, const OBDictionary&) { ++changes; });
    // The edit is made on a local array and handed back through the setter, which is the step
    // observers are told of.
    OBArray edited = g->parameterArray().array();
    edited.push_back(parameter("Zoom", 1, OBValue(3.0)));
    g->setParameterArray(OBValue(edited));
    EXPECT_EQ(changes, 2) << "told before and after";
    // Writing goes to the tuning folder and moves fileName there, while originalFileName keeps the
    // packaged path that the reset needs.
    g->writeAnimationCurvesToFile();
    const std::string copy = SWAnimParameterGroup::tuningFolderPath() + "/Sample.parameterGroup";
    EXPECT_EQ(g->fileName(), copy);
    EXPECT_EQ(g->originalFileName(), packaged);
    EXPECT_DOUBLE_EQ(SWAnimParameterGroup::makeWithFileName(copy)->valueForConstant("Zoom"), 3);
    {
        // "Zoom" is absent from the package, so this look-up reports as well as giving 0; the
        // inner capture takes that report.
        OBAssertionCapture capture;
        EXPECT_EQ(SWAnimParameterGroup::makeWithFileName(packaged)->valueForConstant("Zoom"), 0) << "the package is untouched";
    }
    // The reset has to reach both places: the group in memory and the working copy on disk are
    // each asked for "Zoom" afterwards.
    g->resetAnimationCurvesFromBundle();
    OBAssertionCapture capture;
    EXPECT_EQ(g->valueForConstant("Zoom"), 0);
    EXPECT_EQ(SWAnimParameterGroup::makeWithFileName(copy)->valueForConstant("Zoom"), 0);
    EXPECT_DOUBLE_EQ(g->valueForConstant("Size"), 2.5);
}

// Holds names both ways: a listed name that a file lacks shows up as a report, and a parameter
// that is not listed shows up in the count.
TEST_F(SWAnimParameterGroupTest, ThePackagedFilesHoldEveryNameTheirEffectsAskFor) {
    // The file is a bare name, without folder or extension; pathForParameterFile turns it into a
    // path, and the loaded group must carry the same name.
    struct Case { const char* file; std::vector<const char*> constants; std::vector<const char*> curves; };
    const std::vector<Case> cases = {
        {"FromDarkness",
         {"Bevel Size", "Scale Min", "Gradient BeginTime", "Gradient EndTime", "Gradient Size",
          "Gradient Affects Highlights Amount", "Bevel Angle Begin", "Bevel Angle End", "Bevel Opacity",
          "Shine XPosition Begin", "Shine XPosition End", "Shine Angle", "Shine Size", "Shine Opacity",
          "Shine Opacity EndTime"},
         {"Scale Timing", "Bevel Angle Timing", "Bevel Timing", "Shine Move Timing", "Shine Opacity Timing", "Opacity Timing"}},
        {"Blur", {"Blur Steps", "Blur Radius Max"}, {"Opacity Fade", "Blur Radius Curve"}},
        {"Vanish",
         {"Blur Steps", "Blur Radius Max", "ParticleScale Pow", "Should Sparkle", "SparklePeriod", "Particle Min Scale",
          "Particle Max Scale", "Random Max Speed", "Max Speed"},
         {"Opacity Fade", "Blur Radius Curve", "Velocity Curve", "ParticleTransparency"}},
        {"Fireworks",
         {"FireworksCount", "ParticleCount", "ParticleSizeMin", "ParticleSizeMax", "ParticleSizeStart", "FireworkSizeMin",
          "FireworkSizeMax", "ParticleColorRandomness", "ParticleLifeSpanMinDuration", "FireworkSpeedMin",
          "FireworkSpeedMax", "FireworkDurationMin", "FireworkDurationMax", "CenterBurstScaleMin", "CenterBurstScaleMax",
          "CenterBurstOpacity", "TextOpacityBeginTime", "TextOpacityEndTime", "Gravity", "SparklePeriod",
          "TrailsFadeOutMin", "TrailsFadeOutMax", "ParticleTrailsDitherAmount", "ParticleTrailsDitherMax",
          "BloomBlurScale", "BloomPower"},
         {"ParticleBurstTiming", "ParticleTransparency", "TextOpacityTiming"}},
        {"Crumble",
         {"Smoke Particles Count", "Smoke Scale Begin", "Smoke Rotation Max", "Smoke Scale Max", "LifeSpan Delay For Random",
          "LifeSpan Delay", "Smoke Speed Max", "Crumble Points", "Crumble Cells Split", "Rotation Max", "LifeSpan Randomness",
          "Crumble Speed Max", "Crumble Speed Max Limiter", "Smoke Opacity", "Shadow Opacity Ramp Up", "Crack Amount",
          "Crack Start Time", "Shadow Opacity"},
         {}},
    };
    OBAssertionCapture capture;
    for (const Case& k : cases) {
        const std::string path = SWAnimParameterGroup::pathForParameterFile(k.file);
        // Stops the test before a group is made from an empty path.
        ASSERT_FALSE(path.empty()) << k.file;
        Ref<SWAnimParameterGroup> g = SWAnimParameterGroup::parameterGroupForFile(path);
        EXPECT_EQ(g->name(), k.file);
        // The values are dropped here, since a name that is absent or of the wrong kind makes
        // itself known through the capture.
        for (const char* name : k.constants) g->valueForConstant(name);
        for (const char* name : k.curves) {
            g->valueForAnimationCurve_atPercent(name, 0);
            g->valueForAnimationCurve_atPercent(name, 1);
        }
        // For "Blur" that is 2 constants and 2 curves, so exactly 4 parameters. A new parameter in
        // a file needs its name in the table above.
        EXPECT_EQ(g->parameterArray().array().size(), k.constants.size() + k.curves.size()) << k.file << ": nothing unused";
        // Non-fatal, so one run lists all the trouble in all the files; clearing afterwards keeps
        // a report from being blamed on the next file.
        for (const OBAssertionReport& r : capture.reports()) ADD_FAILURE() << k.file << ": " << r.message;
        capture.clear();
    }
    // What the pictures need at the ends: a build in starts with nothing of the object and ends with it as it is.
    struct End { const char* file; const char* curve; double at0, at1; };
    // Most curves climb from 0 to 1. "Bevel Timing" and "Shine Opacity Timing" must be 0 at both
    // ends, so that their effects leave nothing behind in the final picture.
    for (const End& e : {End{"FromDarkness", "Opacity Timing", 0, 1}, End{"FromDarkness", "Scale Timing", 0, 1},
                         End{"FromDarkness", "Bevel Timing", 0, 0}, End{"FromDarkness", "Shine Opacity Timing", 0, 0},
                         End{"Blur", "Opacity Fade", 0, 1}, End{"Blur", "Blur Radius Curve", 0, 1},
                         End{"Vanish", "Opacity Fade", 0, 1}, End{"Vanish", "Blur Radius Curve", 0, 1},
                         End{"Vanish", "ParticleTransparency", 0, 1}, End{"Fireworks", "TextOpacityTiming", 0, 1},
                         End{"Fireworks", "ParticleTransparency", 0, 1}, End{"Fireworks", "ParticleBurstTiming", 0, 1}}) {
        Ref<SWAnimParameterGroup> g = SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile(e.file));
        EXPECT_NEAR(g->valueForAnimationCurve_atPercent(e.curve, 0), e.at0, 1e-6) << e.file << " " << e.curve;
        EXPECT_NEAR(g->valueForAnimationCurve_atPercent(e.curve, 1), e.at1, 1e-6) << e.file << " " << e.curve;
    }
    // The capture was cleared at the end of the last file's round, so this speaks for the end
    // values alone.
    EXPECT_TRUE(capture.reports().empty());
}
