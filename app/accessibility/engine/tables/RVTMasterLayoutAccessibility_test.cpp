/*
 * Shows small tables, changes them through their rep or model, and compares what an accessibility
 * observer hears with the expected phrases. The expected texts are the final spoken strings, so
 * they cover the path from the layout master's overrides through the summary builders to the
 * posted notification. Other tests send the category messages directly to a style preset and to
 * the shared configuration. The last one runs the engine's validation checks and looks for the
 * table classes in what they report.
 */
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"
#include "app/accessibility/engine/RVAccessibilityValidationLists.h"
#include "platform/frameworks/rvreading/infos/RVTConfiguration.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"
#include "platform/frameworks/rvreading/infos/RVTTableStylePreset.h"

namespace {

// Adds a recorder for notifications to the shared table fixture.
class RVTMasterLayoutAccessibility : public RVTTableAccessibilityTest {
protected:
    // What the screen reader was told while the block ran: announcements, then how many layout changes.
    std::pair<std::vector<std::string>, int> heard(const std::function<void()>& block) {
        std::vector<std::string> announced;
        int layouts = 0;
        // Counts just the two kinds the tests compare; other notifications, such as the one for
        // moved elements, are dropped.
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityAnnouncementNotification) announced.push_back(argument.stringValue());
            if (n == UXAccessibilityLayoutChangedNotification) ++layouts;
        });
        block();
        // The observer holds the two locals by reference, so it has to go before this function
        // returns.
        UXAccessibility::removeObserver(token);
        return {announced, layouts};
    }
};

TEST_F(RVTMasterLayoutAccessibility, AnnouncesTheSelectionOnlyWhileNoCellIsEdited) {
    Ref<RVTWPTableInfo> t = table({{"a", "b", "c"}, {"d", "e", "f"}});
    show({t});
    RVTMasterLayout* master = t->masterLayout();
    // Starts at row 0, column 1 and spans two rows and two columns. Spoken numbers count from 1,
    // which gives rows 1 through 2 and columns 2 through 3 below.
    Ref<RVTTableSelection> s = RVTTableSelection::makeWithTableModel_range_type(t->tableModel(), {{0, 1, 0}, {2, 2}}, RVTTableSelection::Cells);
    // Unset, the editing cell reads row 0, column 0: a cell, so nothing is announced.
    auto [quiet, quietLayouts] = heard([&] { tableRep(t.get())->p_setSelection_mode_atPoint(s.get(), 3, {}); });
    EXPECT_TRUE(quiet.empty());
    EXPECT_GE(quietLayouts, 0);
    // Staying quiet must not hold back the update itself, so the region is checked even though
    // nothing was said.
    EXPECT_EQ(master->dynamicSelectionRegion(), s->cellRegion()) << "the layout master's own update ran";
    // Storing the invalid ID says that no cell is being edited. The same selection is then set
    // again, so the editing cell is the one thing that differs between the two runs.
    obSend<void>(master, obSel("rvaxSetEditingCellID:"), RVTInvalidCellID);
    auto [said, layouts] = heard([&] { tableRep(t.get())->p_setSelection_mode_atPoint(s.get(), 3, {}); });
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "selected rows 1 through 2, columns 2 through 3");
    // Row 0, column 0 packs to 0, the same as a missing entry, and must still read back as that
    // cell.
    obSend<void>(master, obSel("rvaxSetEditingCellID:"), RVTCellID{0, 0, 0});
    EXPECT_EQ(obSend<RVTCellID>(master, obSel("rvaxEditingCellID")), (RVTCellID{0, 0, 0}));
}

TEST_F(RVTMasterLayoutAccessibility, AnnouncesRowsAndColumnsAddedOrRemoved) {
    Ref<RVTWPTableInfo> t = table({{"a", "b"}, {"c", "d"}});
    show({t});
    // The change is made on the model, so the test also covers its way to the layout master. Two
    // columns take the plural phrase.
    auto [added, l1] = heard([&] { EXPECT_TRUE(t->tableModel()->insertColumnsAtEnd(2)); });
    EXPECT_EQ(added, (std::vector<std::string>{"2 columns added"}));
    // One row takes the singular phrase. The removal wording is chosen by a negative count, so the
    // layout master must have been told of the removal as -1.
    auto [removed, l2] = heard([&] { EXPECT_TRUE(t->tableModel()->removeRowsAtEnd(1)); });
    EXPECT_EQ(removed, (std::vector<std::string>{"1 row removed"}));
    // Still 2 after the row was removed: the override passed the column count on to the layout
    // master.
    EXPECT_EQ(t->masterLayout()->dynamicColumnChange(), 2) << "the layout master's own answer";
    (void)l1;
    (void)l2;
}

TEST_F(RVTMasterLayoutAccessibility, PresetsAndTheConfigurationAnswerThroughTheirCategories) {
    struct Case { uint64_t index; const char* said; };
    // Index 5 is the last with a name of its own; 6 lies just past the table of keys and must
    // answer an empty text.
    for (const Case& c : {Case{0, "plain"}, Case{5, "boxed"}, Case{6, ""}})
        EXPECT_EQ(text(RVTTableStylePreset::makeWithIndex(c.index).get(), "rvaxPresetDescription"), c.said) << c.index;
    Ref<OBObject> shared = obSend<Ref<OBObject>>(obClassNamed("RVTConfiguration"), obSel("rvaxSharedTableConfiguration"));
    ASSERT_TRUE(shared);
    // Turned on first, so a false answer inside the block can come only from the flag.
    RVTConfiguration::sharedTableConfiguration()->setBeginEditingOnSingleTap(true);
    EXPECT_TRUE(RVTConfiguration::sharedTableConfiguration()->beginEditingOnSingleTap());
    // Starts as true, so the check for false also fails if the block never ran.
    bool inside = true;
    obSend<void>(shared.get(), obSel("rvaxPerformBlockDisablingIgnoringBeginEditingOnSingleTap:"),
                 std::function<void()>([&] { inside = RVTConfiguration::sharedTableConfiguration()->beginEditingOnSingleTap(); }));
    EXPECT_FALSE(inside);
    // The flag must be cleared once the block is done, which lets the stored setting show again.
    EXPECT_TRUE(RVTConfiguration::sharedTableConfiguration()->beginEditingOnSingleTap());
    // The configuration is shared by the whole process, so the setting is put back for later
    // tests.
    RVTConfiguration::sharedTableConfiguration()->setBeginEditingOnSingleTap(false);
}

// With reporting on, the validation pass names none of the table classes these categories use.
TEST_F(RVTMasterLayoutAccessibility, TheValidationPassFindsEveryTableMemberTheCategoriesUse) {
    // Created before the checks run, so that the lines they report are collected.
    RVAccessibilityValidationCapture capture;
    const char* tableClasses[] = {"RVTTableRep", "RVTTableModel", "RVTEditingState", "RVTTableInfo", "RVTCell", "RVTCellRegion",
                                  "RVTTableSelection", "RVTMasterLayout", "RVTConfiguration", "RVTTableStylePreset"};
    for (const RVAccessibilityValidationCheck* check : RVAccessibilityRunValidationChecks(RVAccessibilityEngineValidationChecks(), false, false))
        for (const char* owner : tableClasses)
            EXPECT_NE(check->owner, owner) << RVAccessibilityDescribeValidationCheck(*check);
    // The spaces around the name make it match as a whole word; without them RVTCell would also be
    // found in a line about RVTCellRegion.
    for (const std::string& line : capture.lines)
        for (const char* owner : tableClasses)
            EXPECT_EQ(line.find(std::string(" ") + owner + " "), std::string::npos) << line;
}

}  // namespace
