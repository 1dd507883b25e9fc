// Find and replace is no part of this system: its category is tried on a stand-in controller registered under
// the engine's name, with real text matches in a real storage.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/infos/RVTCellRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <memory>

namespace {

class TAXFindReplaceController : public OBObject {
public:
    // Read and written by the methods registered in SetUp, and set directly where a test must go
    // round the setter.
    Ref<OBObject> active;
};

class TAXTableModel : public OBObject {
public:
    std::string text;
};

class TAXTableInfo : public OBObject {
public:
    Ref<OBObject> tableModel;
};

// Registered as RVTSearchReference, the name by which the category chooses to read a cell's text.
// The category gets the model through tableInfo, asks it for the text of cellID, and cuts the
// excerpt around range.
class TAXTableMatch : public OBObject {
public:
    Ref<OBObject> tableInfo;
    RVTCellID cellID{1, 0, 0};
    OBRange range{};
};

// Needs no data, because for this kind the category speaks one localized string whatever the match
// holds.
class TAXChartMatch : public OBObject {};

class RVAFindReplaceControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // The static initializer runs once per process, however many tests use the fixture, so no
        // class is registered twice. The controller class is defined before the category that
        // targets it is installed.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXFindReplaceController, OBObject>("RVAFindReplaceController")
                .function("activeFindResult", +[](OBObject* self, OBSel) { return static_cast<TAXFindReplaceController*>(self)->active; })
                .function("setActiveFindResult:", +[](OBObject* self, OBSel, OBObject* m) { static_cast<TAXFindReplaceController*>(self)->active = Ref<OBObject>(m); });
            r.def<TAXTableModel, OBObject>("TAXTableModel").function("stringForCellID:", +[](OBObject* self, OBSel, RVTCellID) {
                return static_cast<TAXTableModel*>(self)->text;
            });
            r.def<TAXTableInfo, OBObject>("TAXTableInfo").ivar("tableModel", &TAXTableInfo::tableModel);
            r.def<TAXTableMatch, OBObject>("RVTSearchReference")
                .ivar("tableInfo", &TAXTableMatch::tableInfo)
                .function("cellID", +[](OBObject* self, OBSel) { return static_cast<TAXTableMatch*>(self)->cellID; })
                .function("range", +[](OBObject* self, OBSel) { return static_cast<TAXTableMatch*>(self)->range; });
            r.def<TAXChartMatch, OBObject>("RVCHSearchReference");
            RVAccessibilityInstallSafeCategory("RVAFindReplaceControllerAccessibility");
            return true;
        }();
        (void)once;
        // The category schedules nothing when no announcements are needed, so the screen reader is
        // set running before any match is moved to. The status is not held by the fixture, which
        // is why TearDown sets it back.
        UXAccessibilityStatus::setScreenReaderRunning(true);
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& a) {
            if (n != UXAccessibilityAnnouncementNotification) return;
            auto* s = dynamic_cast<UXAccessibilityAttributedString*>(a.object().get());
            // An announcement may carry an attributed string or plain text; plain text is wrapped
            // so that the tests read one type.
            heard.push_back(s ? Ref<UXAccessibilityAttributedString>(s) : UXAccessibilityAttributedString::make(a.stringValue()));
        });
    }
    void TearDown() override {
        // The observer captures the fixture's this pointer, so it must not outlive the fixture.
        UXAccessibility::removeObserver(token);
        UXAccessibilityStatus::setScreenReaderRunning(false);
    }
    // Moves to the match and waits for what is said of it.
    Ref<UXAccessibilityAttributedString> spokenFor(OBObject* match) {
        // Without this the wait below could end at once on something heard after an earlier move.
        heard.clear();
        obSend<void>(finder.get(), obSel("setActiveFindResult:"), match);
        // The announcement comes from a delayed block, so the queue has to be pumped before there
        // is anything to read.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !heard.empty(); }));
        // Null when nothing was heard, which the callers' ASSERT_NE turns into a stop before the
        // string is used.
        return heard.empty() ? nullptr : heard.back();
    }
    static bool low(const UXAccessibilityAttributedString* s, int64_t i) {
        return s->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), i).boolValue();
    }

    Ref<TAXFindReplaceController> finder = adopt(new TAXFindReplaceController());
    std::vector<Ref<UXAccessibilityAttributedString>> heard;
    int token = 0;
};

TEST_F(RVAFindReplaceControllerAccessibility, ATextMatchIsSpokenAsItsSentence) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    const std::string text = "Tides rise twice a day. The moon pulls the sea. Storms come later.";
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context.get(), text, RVWPStorageKindBody, sheet.get());
    // The second sentence starts at 24 and "pulls" at 33, so {33, 5} covers exactly that word.
    Ref<RVWPSearchReference> match = RVWPSearchReference::makeWithStorage_selection(storage.get(), RVWPSelection::makeWithRange({33, 5}));
    Ref<UXAccessibilityAttributedString> spoken = spokenFor(match.get());
    ASSERT_NE(spoken, nullptr);
    // Searched for rather than compared whole, so that white space taken in at the sentence's edge
    // does not matter.
    EXPECT_NE(spoken->string().find("The moon pulls the sea."), std::string::npos) << spoken->string();
    EXPECT_EQ(spoken->string().find("Tides"), std::string::npos) << "not the sentence before";
    const int64_t pulls = int64_t(spoken->string().find("pulls"));
    EXPECT_TRUE(low(spoken.get(), pulls));
    // Two units before "pulls" is the "n" of "moon", inside the excerpt but outside the match.
    EXPECT_FALSE(low(spoken.get(), pulls - 2));
    // Pointers are compared: the category must hand out the match's own selection, not an equal
    // one.
    EXPECT_EQ(obSend<Ref<OBObject>>(finder.get(), obSel("rvaxActiveTextSelection")).get(), match->selection().get());
}

TEST_F(RVAFindReplaceControllerAccessibility, TableAndChartMatchesAndOnlyTheLastMoveIsSpoken) {
    Ref<TAXTableModel> model = adopt(new TAXTableModel());
    // The text has 206 units with the match at 100. The excerpt runs from 40 to 166, which puts
    // "needle" at 60 of the spoken string.
    model->text = std::string(100, 'a') + "needle" + std::string(100, 'b');
    Ref<TAXTableInfo> info = adopt(new TAXTableInfo());
    info->tableModel = model;
    Ref<TAXTableMatch> cell = adopt(new TAXTableMatch());
    cell->tableInfo = info;
    cell->range = {100, 6};
    Ref<UXAccessibilityAttributedString> spoken = spokenFor(cell.get());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->string(), std::string(60, 'a') + "needle" + std::string(60, 'b'));
    EXPECT_TRUE(low(spoken.get(), 60));

    Ref<TAXChartMatch> chart = adopt(new TAXChartMatch());
    spoken = spokenFor(chart.get());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->string(), "found");

    heard.clear();
    // Both moves fall within one delay, so two blocks are pending. Each reads the active match
    // only when it runs, so both find the chart and the cell's text is not spoken.
    obSend<void>(finder.get(), obSel("setActiveFindResult:"), static_cast<OBObject*>(cell.get()));
    obSend<void>(finder.get(), obSel("setActiveFindResult:"), static_cast<OBObject*>(chart.get()));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.size() >= 2; }, 2)) << "each move is followed by a spoken check";
    for (const auto& s : heard) EXPECT_EQ(s->string(), "found") << "what is active when the delay ends";
}

TEST_F(RVAFindReplaceControllerAccessibility, BeingToldOfTheActiveMatchSpeaksItOnce) {
    Ref<TAXChartMatch> chart = adopt(new TAXChartMatch());
    const OBSel told = obSel("rvaxDidChangeActiveFindResult");
    // Waits past every announcement scheduled so far: a later block of the main queue's timers runs after them.
    auto settle = [] {
        // Shared with the block, so the flag still exists if the wait gives up before the block
        // runs.
        auto done = std::make_shared<bool>(false);
        // 0.6 seconds is longer than the 0.5 the category waits, so announcements scheduled before
        // this call come due first.
        RVAccessibilityPerformBlockOnMainThreadAfterDelay([done] { *done = true; }, 0.6);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return *done; }));
    };
    struct Case { bool throughTheSetter; size_t spoken; };
    // In the first case nothing is scheduled yet, so being told schedules the one announcement. In
    // the second the setter has already scheduled the chart, and being told finds it recorded and
    // adds nothing.
    for (const Case c : {Case{false, 1}, Case{true, 1}}) {
        heard.clear();
        // The same chart serves both cases, and the setter schedules only when the result differs
        // from the one before. Assigning the field directly empties it without passing through the
        // category.
        finder->active = nullptr;
        if (c.throughTheSetter) obSend<void>(finder.get(), obSel("setActiveFindResult:"), static_cast<OBObject*>(chart.get()));
        else finder->active = chart;  // moved by a find-next that sets no result through the setter
        obSend<void>(finder.get(), told);
        settle();
        EXPECT_EQ(heard.size(), c.spoken) << c.throughTheSetter;
    }
    heard.clear();
    finder->active = nullptr;
    obSend<void>(finder.get(), told);
    settle();
    EXPECT_TRUE(heard.empty()) << "no match, nothing said";
}

}  // namespace
