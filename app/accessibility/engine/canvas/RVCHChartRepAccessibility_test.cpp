// Charts are no part of this system: their categories are tried on test classes registered under the engine's
// names, a chart drawable laid out and shown on the real canvas.
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVDResizeKnobTracker.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <cstdlib>

namespace {

// The engine's class name is given to this type only at registration; there a getter under the
// engine's selector returns the member. The chart info, preset and fill set below work the same
// way.
class TAXChartType : public OBObject {
public:
    std::string name;
};

class TAXChartInfo : public OBObject {
public:
    Ref<OBObject> type;
};

// A drawable the real canvas can lay out: it borrows the plain RVDLayout and names RVCHChartRep as
// its rep, which registerTestClasses binds to TAXChartRep. Both names are looked up when asked, so
// registration has to come first.
class TAXChartDrawableInfo : public RVDDrawableInfo {
public:
    TAXChartDrawableInfo(RVPObjectContext* context, GFRect frame)
        : RVDDrawableInfo(context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size)) {}
    OBClass* impl_layoutClass() { return classNamed("RVDLayout"); }
    OBClass* impl_repClass() { return classNamed("RVCHChartRep"); }
    Ref<OBObject> chart;
};

// Wants knobs whenever asked and makes the standard set, so that selecting the chart gives the
// knob label check something to look at.
class TAXChartRep : public RVDRep {
public:
    TAXChartRep() = default;
    bool shouldCreate() { return true; }
    std::vector<Ref<OBObject>> create() { return RVDMakeStandardKnobs(this); }
};

// A chart series style answers the column fill (property 1387), which this system's property table does not
// hold: the stand-in answers it by name, as the category asks.
class TAXChartSeriesStyle : public RVSStyle {
    RVS_STYLE_CLASS(TAXChartSeriesStyle)

public:
    // Null until a test sets it, which is how a series without a column fill is made.
    OBValue columnFill;
};

class TAXChartStylePreset : public OBObject {
public:
    OBArray styles;
};

class TAXFillSet : public OBObject {
public:
    // When true, the registered getter raises instead of returning its two fills.
    bool raise = false;
};

// A controller that shows no charts, as the book app's is.
class TAXChartlessController : public RVAccessibility {
public:
    static Ref<TAXChartlessController> make() { return adopt(new TAXChartlessController()); }
    // One answer for two questions: registration binds it to both supportsCharts and
    // supportsTableEditing.
    bool no() { return false; }
};

void registerTestClasses() {
    // The static's initializer runs once per process, so the set-up of each later test does not
    // define the classes again.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXChartType, OBObject>("RVCHChartType").function("userInterfaceName", +[](OBObject* self, OBSel) {
            return static_cast<TAXChartType*>(self)->name;
        });
        r.def<TAXChartInfo, OBObject>("RVCHChartInfo").function("chartType", +[](OBObject* self, OBSel) {
            return static_cast<TAXChartInfo*>(self)->type;
        });
        r.def<TAXChartDrawableInfo, RVDDrawableInfo>("RVCHChartDrawableInfo")
            .function("chart", +[](OBObject* self, OBSel) { return static_cast<TAXChartDrawableInfo*>(self)->chart; })
            .dispatched("layoutClass", &TAXChartDrawableInfo::impl_layoutClass)
            .dispatched("repClass", &TAXChartDrawableInfo::impl_repClass);
        // The factory lets the runtime make this rep from its class alone. The chartInfo getter
        // returns the rep's own info, which is the first link the chart category reads.
        r.def<TAXChartRep, RVDRep>("RVCHChartRep")
            .factory([] { return Ref<OBObject>(adopt(new TAXChartRep())); })
            .function("chartInfo", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<TAXChartRep*>(self)->info()); })
            .dispatched("shouldCreateKnobs", &TAXChartRep::shouldCreate)
            .dispatched("createKnobs", &TAXChartRep::create);
        {
            // Has to be alive when ownMethods is called at the end of this block, since that call
            // is what brings the report about.
            OBAssertionCapture replacingTheStylesOwnAnswer;
            // Any property but 1387 reads as null, so a category asking for another number would
            // find no fills and the preset test would fail.
            r.def<TAXChartSeriesStyle, RVSStyle>("RVCHChartSeriesStyle").function("objectForProperty:", +[](OBObject* self, OBSel, int32_t p) {
                return p == 1387 ? static_cast<TAXChartSeriesStyle*>(self)->columnFill : OBValue();
            });
            (void)obClassOf<TAXChartSeriesStyle>()->ownMethods();  // its methods are made, and the replacement reported, here
        }
        r.def<TAXChartStylePreset, OBObject>("RVCHChartStylePreset").function("seriesStyles", +[](OBObject* self, OBSel) {
            return static_cast<TAXChartStylePreset*>(self)->styles;
        });
        r.def<TAXFillSet, OBObject>("RVCHFillSet").function("fillsForDefaultSeriesType", +[](OBObject* self, OBSel) {
            if (static_cast<TAXFillSet*>(self)->raise) OBException::raise("OBInternalInconsistencyException", "no fills");
            return OBArray{OBValue(std::string("blue")), OBValue(std::string("green"))};
        });
        // Everything but the two dispatched answers comes from RVAccessibility, so a difference
        // between the two controllers' lists follows from those answers.
        r.def<TAXChartlessController, RVAccessibility>("TAXChartlessController")
            .dispatched("supportsCharts", &TAXChartlessController::no)
            .dispatched("supportsTableEditing", &TAXChartlessController::no);
        return true;
    }();
    (void)once;
}

// The categories a charting controller has to name. The fill set's is kept out, as the first test
// expects it in no list.
const char* const kChartCategories[] = {"RVCHChartRepAccessibility", "RVCHChartDrawableInfoAccessibility", "RVCHChartInfoAccessibility",
                                        "RVCHChartTypeAccessibility", "RVCHChartSeriesStyleAccessibility",
                                        "RVCHChartStylePresetAccessibility", "RVCH3DFillAccessibility"};

class RVCHChartRepAccessibility : public RVDCanvasAccessibilityTest {
protected:
    void SetUp() override {
        // Comes before the base set-up, so the engine's chart names already resolve when the
        // canvas is prepared.
        registerTestClasses();
        RVDCanvasAccessibilityTest::SetUp();
    }
    // What a controller that supports charts installs (the fill set's too, named by no list).
    static void installCharts() {
        // Installed once and not taken out again: every later test in the same process sees the
        // chart categories. That is why the plain rep test needs a process of its own.
        static bool once = [] {
            std::vector<std::string> names(std::begin(kChartCategories), std::end(kChartCategories));
            names.push_back("RVCHFillSetAccessibility");
            RVAccessibilityInstallSafeCategories(names);
            return true;
        }();
        (void)once;
    }
    // Builds the whole chain the label is read along: drawable, chart info, chart type, name. Each
    // object holds the next by Ref, so keeping the drawable keeps them all. Nothing reaches the
    // canvas until a test passes the result to show.
    Ref<TAXChartDrawableInfo> chart(GFRect frame, const std::string& typeName) {
        Ref<TAXChartType> type = adopt(new TAXChartType());
        type->name = typeName;
        Ref<TAXChartInfo> info = adopt(new TAXChartInfo());
        info->type = type;
        Ref<TAXChartDrawableInfo> drawable = adopt(new TAXChartDrawableInfo(context.get(), frame));
        drawable->chart = info;
        return drawable;
    }
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Compares lists of names only; nothing is installed and no chart is shown. Both controllers start
// from an empty collection, so each name found was added by the controller itself.
TEST_F(RVCHChartRepAccessibility, OnlyAControllerThatSupportsChartsNamesThem) {
    const std::vector<std::string> charting = RVAccessibility::make()->addSafeCategoryNamesToCollection({});
    const std::vector<std::string> reading = TAXChartlessController::make()->addSafeCategoryNamesToCollection({});
    for (const char* name : kChartCategories) {
        EXPECT_TRUE(contains(charting, name)) << name;
        EXPECT_FALSE(contains(reading, name)) << name;
    }
    EXPECT_FALSE(contains(charting, "RVCHFillSetAccessibility")) << "named by no list";
    // Shows that the reading controller does give a list, so the absences checked above are not
    // those of an empty one.
    EXPECT_TRUE(contains(reading, "RVDRepAccessibility"));
}

TEST_F(RVCHChartRepAccessibility, WithoutChartSupportAChartRepIsAPlainRep) {
    // A fresh process, so only the canvas categories the fixture installs are there, as for a controller without charts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code alone: 0 if every condition held, 1 if not.
    // The cast is tested first, so a null rep or one of another class ends the chain before its
    // label is asked for.
    EXPECT_EXIT(
        {
            Ref<TAXChartDrawableInfo> c = chart({{40, 40}, {200, 120}}, "Column");
            show({c});
            RVDRep* rep = repOf(c.get());
            const bool plain = dynamic_cast<TAXChartRep*>(rep) && !UXAccessibility::isElement(rep) &&
                               UXAccessibility::label(rep).find("chart") == std::string::npos &&
                               !obRespondsToSelector(rep, obSel("rvaxChartTypeFullDescription"));
            std::exit(plain ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Shows three charts together, so that each label has to come from its own model chain: a plain
// one, a locked one and one without a name.
TEST_F(RVCHChartRepAccessibility, AChartIsOneElementNamedByItsTypeLockedFirstAndItsKnobsSayChart) {
    installCharts();
    Ref<TAXChartDrawableInfo> column = chart({{40, 40}, {200, 120}}, "Column");
    Ref<TAXChartDrawableInfo> pie = chart({{40, 300}, {200, 120}}, "Pie");
    obSend<void>(pie.get(), obSel("setLocked:"), true);
    Ref<TAXChartDrawableInfo> nameless = chart({{300, 40}, {200, 120}}, "");
    show({column, pie, nameless});
    struct Case {
        TAXChartDrawableInfo* info;
        const char* label;
    };
    // The type's text is the name, a space and "chart"; the lock adds "locked, " in front. So
    // "Pie" becomes "locked, Pie chart", and the empty name becomes " chart".
    for (const Case& c : {Case{column.get(), "Column chart"}, Case{pie.get(), "locked, Pie chart"}, Case{nameless.get(), " chart"}}) {
        RVDRep* rep = repOf(c.info);
        ASSERT_NE(rep, nullptr);
        EXPECT_TRUE(UXAccessibility::isElement(rep));
        EXPECT_EQ(UXAccessibility::label(rep), c.label);
        EXPECT_EQ(UXAccessibility::hint(rep), "Double tap to select the chart.");
    }
    // The knobs are looked for among the chart's children only once it is selected.
    select(column.get());
    int knobs = 0;
    for (const Ref<OBObject>& child : childrenOf(column.get())) {
        if (!dynamic_cast<RVDKnobAccessibilityElement*>(child.get())) continue;
        ++knobs;
        // With 0 as the start position, rfind can match only at the beginning, so a result of 0
        // means the label starts with "chart ".
        EXPECT_EQ(UXAccessibility::label(child.get()).rfind("chart ", 0), 0u) << UXAccessibility::label(child.get());
    }
    // Without this count the loop would pass even if no knob had been found.
    EXPECT_GT(knobs, 0);
}

TEST_F(RVCHChartRepAccessibility, StylePresetsListTheirSeriesColumnFillsAndReportAMissingOne) {
    installCharts();
    // A null argument leaves columnFill null, which is the case to be reported.
    auto series = [&](const char* fill) {
        Ref<TAXChartSeriesStyle> s = TAXChartSeriesStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Series", nullptr, false);
        if (fill) s->columnFill = OBValue(std::string(fill));
        return s;
    };
    Ref<TAXChartStylePreset> preset = adopt(new TAXChartStylePreset());
    // Three series with the middle one unfilled: the result has two entries, and "blue" moves from
    // index 2 to index 1.
    preset->styles = {OBValue(series("red")), OBValue(series(nullptr)), OBValue(series("blue"))};
    // Made before the message is sent, so that the report falls within its life.
    RVAccessibilityValidationCapture capture;
    const OBArray fills = obSend<OBArray>(preset.get(), obSel("rvaxSeriesFillStyles"));
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].stringValue(), "red");
    EXPECT_EQ(fills[1].stringValue(), "blue") << "in series order, the missing one left out";
    EXPECT_TRUE(capture.logged("Column fill should not be nil."));
    // An empty list of styles is no error: the result is simply empty.
    preset->styles = {};
    EXPECT_TRUE(obSend<OBArray>(preset.get(), obSel("rvaxSeriesFillStyles")).empty());
}

// Asks the same object twice, first answering and then raising, so the null in the second answer
// can only come from the raise.
TEST_F(RVCHChartRepAccessibility, TheFillSetIsAskedInsideAGuardedBlock) {
    installCharts();
    Ref<TAXFillSet> set = adopt(new TAXFillSet());
    EXPECT_EQ(obSend<OBValue>(set.get(), obSel("rvaxFillsForDefaultSeriesType")).array().size(), 2u);
    set->raise = true;
    RVAccessibilityValidationCapture capture(true, false);
    EXPECT_TRUE(obSend<OBValue>(set.get(), obSel("rvaxFillsForDefaultSeriesType")).isNull()) << "the engine raised: none";
}

}  // namespace
