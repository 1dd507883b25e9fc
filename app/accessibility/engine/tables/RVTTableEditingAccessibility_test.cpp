// The table-editing categories, which no list installs here, tried on test classes registered under the engine's
// names (and the table info, which this system has).
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

namespace {

// Stands in for the table editor with just the parts the category reads; updates counts how often
// it was told of a new selection.
class TAXTableEditor : public OBObject {
public:
    Ref<OBObject> selection;
    bool multiple = false;
    int updates = 0;
    Ref<OBObject> currentSelection() const { return selection; }
    bool multipleTableInfos() const { return multiple; }
};

class TAXMoverTracker : public OBObject {
public:
    RVTCellRange mTargetCellRange{}, mTargetCurrentCellRange{};
    uint32_t mDirection = 1;
    // Weak like the elements' own references, so the tracker does not keep the canvas's rep alive.
    Weak<OBObject> rep;
    Ref<OBObject> tableRep() const { return rep.lock(); }
    // Layout and model columns are the same here, so the indexes in the expected texts can be read
    // straight from the ranges.
    uint64_t modelColForLayoutCol(uint64_t c) const { return c; }
};

class TAXControlCellEditor : public OBObject {
public:
    uint64_t rating = 0;
};

void registerTestClasses() {
    // The static initializer runs once per process, however many tests call SetUp, so the class
    // names are not registered again.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXTableEditor, OBObject>("RVTTableEditor")
            .exposed("selection", &TAXTableEditor::currentSelection)
            .exposed("multipleTableInfos", &TAXTableEditor::multipleTableInfos)
            .function("setSelection:withFlags:", +[](OBObject* self, OBSel, OBObject* s, uint64_t) {
                static_cast<TAXTableEditor*>(self)->selection = Ref<OBObject>(s);
            })
            .function("rvaxTableSelectionWasUpdated:", +[](OBObject* self, OBSel, OBObject*) { ++static_cast<TAXTableEditor*>(self)->updates; });
        r.def<TAXMoverTracker, OBObject>("RVTTableRowColMoverKnobTracker")
            .ivar("mTargetCellRange", &TAXMoverTracker::mTargetCellRange)
            .ivar("mTargetCurrentCellRange", &TAXMoverTracker::mTargetCurrentCellRange)
            .ivar("mDirection", &TAXMoverTracker::mDirection)
            .exposed("tableRep", &TAXMoverTracker::tableRep)
            .exposed("modelColForLayoutCol:", &TAXMoverTracker::modelColForLayoutCol)
            .function("beginMovingKnob", +[](OBObject*, OBSel) {})
            .function("endMovingKnob", +[](OBObject*, OBSel) {});
        r.def<TAXControlCellEditor, OBObject>("RVTTableControlCellEditor")
            .function("insertText:", +[](OBObject* self, OBSel, const std::string&) {
                // Sends the rating through the selector, as a direct change of the field would
                // bypass the category's p_alterRating:withValue:. The value is 3 whatever text
                // comes in.
                obSend<void>(self, obSel("p_alterRating:withValue:"), static_cast<OBObject*>(nullptr), uint64_t(3));
            })
            .function("p_alterRating:withValue:",
                      +[](OBObject* self, OBSel, OBObject*, uint64_t v) { static_cast<TAXControlCellEditor*>(self)->rating = v; })
            .function("mTableRep", +[](OBObject*, OBSel) { return Ref<OBObject>(); });
        // Comes after the definitions, because installing a category needs its target class. The
        // move animation's category is not in this list, so the mover test sends the animation
        // notification itself.
        RVAccessibilityInstallSafeCategories({"RVTTableEditorAccessibility", "RVTTableInfoAccessibility",
                                              "RVTTableControlCellEditorAccessibility", "RVTTableRowColMoverKnobTrackerAccessibility"});
        return true;
    }();
    (void)once;
}

class RVTTableEditingAccessibility : public RVTTableAccessibilityTest {
protected:
    void SetUp() override {
        RVTTableAccessibilityTest::SetUp();
        registerTestClasses();
    }
    std::vector<std::string> announced(const std::function<void()>& block) {
        std::vector<std::string> out;
        // The observer writes into the local vector by reference, so it has to be removed before
        // this function returns. It catches what is posted while the block runs, not what is
        // delayed beyond it.
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n != UXAccessibilityAnnouncementNotification) return;
            // An announcement of another priority than the usual comes as spoken text carrying it.
            auto* spoken = dynamic_cast<UXAccessibilityAttributedString*>(argument.object().get());
            out.push_back(spoken ? spoken->string() : argument.stringValue());
        });
        block();
        UXAccessibility::removeObserver(token);
        return out;
    }
};

TEST_F(RVTTableEditingAccessibility, TheEditorReportsSelectionChangesButNotThoseItsOwnBlocksMake) {
    Ref<TAXTableEditor> editor = adopt(new TAXTableEditor());
    Ref<RVTWPTableInfo> t = table({{"a", "b"}});
    auto a = RVTTableSelection::makeWithTableModel_andCellID(t->tableModel(), {0, 0, 0});
    auto b = RVTTableSelection::makeWithTableModel_andCellID(t->tableModel(), {0, 1, 0});
    const OBSel set = obSel("setSelection:withFlags:");
    // From null to a is a change, so the count goes to 1; the same a again leaves it there.
    obSend<void>(editor.get(), set, static_cast<OBObject*>(a.get()), uint64_t(0));
    EXPECT_EQ(editor->updates, 1);
    obSend<void>(editor.get(), set, static_cast<OBObject*>(a.get()), uint64_t(0));
    EXPECT_EQ(editor->updates, 1) << "the same selection again";
    bool innerRan = false;
    // The inner block sets b, a real change, yet the count stays at 1. The check after the nested
    // call shows that the outer block's flag survives it, and the one after both that the flag is
    // down again.
    obSend<void>(editor.get(), obSel("rvaxPerformBlockAffectingTableSelection:"), std::function<void()>([&] {
                     obSend<void>(editor.get(), obSel("rvaxPerformBlockAffectingTableSelection:"), std::function<void()>([&] {
                                      innerRan = true;
                                      obSend<void>(editor.get(), set, static_cast<OBObject*>(b.get()), uint64_t(0));
                                  }));
                     EXPECT_TRUE(obSend<bool>(editor.get(), obSel("_rvaxIsPerformingBlockAffectingTableSelection"))) << "the nested call left it";
                 }));
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(editor->updates, 1) << "quiet inside the block";
    EXPECT_FALSE(obSend<bool>(editor.get(), obSel("_rvaxIsPerformingBlockAffectingTableSelection")));
    editor->multiple = true;
    EXPECT_TRUE(obSend<bool>(editor.get(), obSel("rvaxHasMultipleTableInfos")));
    // The test class has no editingState; the mode is 0 because several tables end the lookup
    // before that is read.
    EXPECT_EQ(obSend<int64_t>(editor.get(), obSel("rvaxEditingMode")), 0);
}

TEST_F(RVTTableEditingAccessibility, TheTableInfoKeepsItsLayoutMastersEditingCell) {
    Ref<RVTWPTableInfo> t = table({{"a", "b"}, {"c", "d"}});
    RVTMasterLayout* master = t->masterLayout();
    EXPECT_FALSE(RVTCellIDIsValid(obSend<RVTCellID>(master, obSel("rvaxEditingCellID")))) << "no cell edited: the copy says none";
    // The setter alone must bring the copy up to date: the master pointer was fetched earlier and
    // masterLayout is not asked again.
    t->setEditingCellID({1, 1, 0});
    EXPECT_EQ(obSend<RVTCellID>(master, obSel("rvaxEditingCellID")), (RVTCellID{1, 1, 0}));
    t->setEditingCellID({0, 0, 0});
}

TEST_F(RVTTableEditingAccessibility, TheMoverAnnouncesWhereAColumnWent) {
    Ref<RVTWPTableInfo> t = table({{"Name", "Price", "Stock"}, {"a", "1", "2"}});
    t->tableModel()->setHeaderBands(1, 0, 0);
    show({t});
    Ref<TAXMoverTracker> tracker = adopt(new TAXMoverTracker());
    tracker->rep = Weak<OBObject>(tableRep(t.get()));
    // Origin row 0, column 1, and a size of one column by two rows: the whole of column B in this
    // table of two rows.
    tracker->mTargetCellRange = {{0, 1, 0}, {1, 2}};
    tracker->mTargetCurrentCellRange = {{0, 1, 0}, {1, 2}};
    EXPECT_EQ(announced([&] { obSend<void>(tracker.get(), obSel("beginMovingKnob")); }), (std::vector<std::string>{"moving Price, column B"}));
    EXPECT_EQ(announced([&] { obSend<void>(tracker.get(), obSel("endMovingKnob")); }),
              (std::vector<std::string>{"Price, column B not moved"}));
    // Just the current column changes, from 1 to 2, which turns the same ending from "not moved"
    // into "moved Price to C".
    tracker->mTargetCurrentCellRange = {{0, 2, 0}, {1, 2}};
    EXPECT_EQ(announced([&] { obSend<void>(tracker.get(), obSel("endMovingKnob")); }), (std::vector<std::string>{"moved Price to C"}));
    EXPECT_EQ(announced([&] {
                  // The rep argument may be null, since the tracker names the column through its
                  // own rep. Layout column 2 is Stock, and up-left true picks the "before" text.
                  obSend<void>(tracker.get(), obSel("rvaxDidStartAnimatingCellsInTableRep:cellRange:direction:upLeft:"),
                               static_cast<OBObject*>(nullptr), RVTCellRange{{0, 2, 0}, {1, 2}}, uint32_t(1), true);
              }),
              (std::vector<std::string>{"before Stock, column C"}));
    EXPECT_EQ(obSend<int32_t>(tracker.get(), obSel("rvaxAnnouncementPriorityForEvent:"), int32_t(2)), 1);
}

TEST_F(RVTTableEditingAccessibility, ARatingTypedInIsSpoken) {
    Ref<TAXControlCellEditor> editor = adopt(new TAXControlCellEditor());
    EXPECT_EQ(announced([&] { obSend<void>(editor.get(), obSel("insertText:"), std::string("3")); }), (std::vector<std::string>{"3 stars"}));
    EXPECT_EQ(editor->rating, 3u);
    // The same method called outside insertText: changes the rating but posts nothing.
    EXPECT_TRUE(announced([&] {
                    obSend<void>(editor.get(), obSel("p_alterRating:withValue:"), static_cast<OBObject*>(nullptr), uint64_t(1));
                }).empty())
        << "not typed in: quiet";
    // The flag is back to false after the insertion, so later changes made by other means stay
    // quiet.
    EXPECT_FALSE(obSend<bool>(editor.get(), obSel("_rvaxIsInsertingText")));
}

}  // namespace
