/*
 * Exercises cell elements on real laid-out tables, from control wording and labels to headers,
 * activation and equality. Each test builds a table, shows it, fetches elements through the rep
 * and reads them by selector, as assistive code would. Changes to the table info or the screen
 * reader status are made after fetching an element, which proves that it reads live state.
 */
#include "app/accessibility/engine/tables/RVTTableCellAccessibilityElement.h"

#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"

namespace {

using RVTTableCellAccessibilityElementTest = RVTTableAccessibilityTest;

// One row holds one case per column, so the column number identifies the failing case. The kind is
// checked next to the words because it chooses how the value is read.
TEST_F(RVTTableCellAccessibilityElementTest, ControlCellsSpeakTheirStateInWords) {
    Ref<RVTWPTableInfo> t = table({{"", "", "", "", "", "", "", "text"}});
    setControl(t.get(), 0, 0, RVTCell::kFormatCheckbox, RVTCell::kValueTypeBool, 1);
    setControl(t.get(), 0, 1, RVTCell::kFormatCheckbox, RVTCell::kValueTypeBool, 0);
    setControl(t.get(), 0, 2, RVTCell::kFormatRating, RVTCell::kValueTypeNumber, 1);
    setControl(t.get(), 0, 3, RVTCell::kFormatRating, RVTCell::kValueTypeNumber, 0);
    setControl(t.get(), 0, 4, RVTCell::kFormatSlider, RVTCell::kValueTypeNumber, 40);
    // No choices are set up for this pop-up, and it is expected to read as empty.
    setControl(t.get(), 0, 5, RVTCell::kFormatPopUp, RVTCell::kValueTypeNumber, 2);
    setControl(t.get(), 0, 6, RVTCell::kFormatCheckbox, RVTCell::kValueTypeNumber, 7);  // not a boolean: its number
    show({t});
    struct Case { uint8_t column; const char* value; int64_t kind; };
    for (const Case& c : {Case{0, "checked", 1}, Case{1, "unchecked", 1}, Case{2, "1 star", 2}, Case{3, "0 stars", 2},
                          Case{4, "empty", 3}, Case{5, "empty", 5}, Case{6, "7", 0}, Case{7, "text", 0}}) {
        EXPECT_EQ(text(cell(t.get(), 0, c.column).get(), "accessibilityValue"), c.value) << int(c.column);
        EXPECT_EQ(obSend<int64_t>(tableRep(t.get()), obSel("rvaxControlKindForCellID:"), RVTCellID{0, c.column, 0}), c.kind);
    }
}

TEST_F(RVTTableCellAccessibilityElementTest, LabelsAreForTheCellBeingEditedOrForSwitchAccess) {
    Ref<RVTWPTableInfo> t = table({{"a", "b", "c"}}, "Scores");
    show({t});
    Ref<OBObject> c = cell(t.get(), 0, 2);
    EXPECT_EQ(text(c.get(), "accessibilityLabel"), "") << "the screen reader reads the value";
    // The status is static and not tied to an element. The check above needs it on, so it is
    // turned back on below after the two checks made with it off.
    UXAccessibilityStatus::setScreenReaderRunning(false);
    EXPECT_EQ(text(c.get(), "accessibilityLabel"), "Scores, row 1, column 3");
    // Renamed without a new layout: the same element must pick up the change and fall back to the
    // generic word.
    t->setTableName("");
    EXPECT_EQ(text(c.get(), "accessibilityLabel"), "table, row 1, column 3");
    UXAccessibilityStatus::setScreenReaderRunning(true);
    t->setEditingCellID({0, 2, 0});
    EXPECT_EQ(text(c.get(), "accessibilityLabel"), "is editing");
}

TEST_F(RVTTableCellAccessibilityElementTest, HeadersComeFromTheHeaderBandsAndAreShared) {
    Ref<RVTWPTableInfo> t = table({{"", "Price", "Stock"}, {"Pens", "2", "40"}, {"Ink", "5", "9"}});
    // One header row and one header column, so "Price" and "Stock" head columns and "Pens" and
    // "Ink" head rows.
    t->tableModel()->setHeaderBands(1, 1, 0);
    show({t});
    auto headers = [&](uint16_t r, uint8_t c) {
        std::vector<std::string> out;
        for (const Ref<OBObject>& h : obSend<std::vector<Ref<OBObject>>>(cell(t.get(), r, c).get(), obSel("accessibilityHeaderElements")))
            out.push_back(UXAccessibility::label(h.get()));
        return out;
    };
    using S = std::vector<std::string>;
    // The order matters: column header first, then row header.
    EXPECT_EQ(headers(1, 1), (S{"Price", "Pens"}));
    // The header cell of row 0 is the empty corner, so the name falls back to the row number. The
    // next check shows the same for column A.
    EXPECT_EQ(headers(0, 1), (S{"row 1"})) << "a header row cell has only its row's header";
    EXPECT_EQ(headers(1, 0), (S{"column A"}));
    EXPECT_TRUE(headers(0, 0).empty()) << "the corner";
    const OBSel sel = obSel("accessibilityHeaderElements");
    // Cells (1, 2) and (2, 2) both lie under "Stock", and their first header must be the same
    // element, not merely one with equal text.
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(cell(t.get(), 1, 2).get(), sel)[0],
              obSend<std::vector<Ref<OBObject>>>(cell(t.get(), 2, 2).get(), sel)[0])
        << "one element per header text";
}

TEST_F(RVTTableCellAccessibilityElementTest, ActivatingSelectsFirstAndThenEdits) {
    Ref<RVTWPTableInfo> t = table({{"a", "b"}, {"c", "d"}});
    show({t});
    Ref<OBObject> c = cell(t.get(), 1, 0);
    EXPECT_EQ(text(c.get(), "accessibilityHint"), "Double tap to select.");
    // The first activation only selects; the traits, the hint and the still invalid editing ID
    // below confirm it.
    EXPECT_TRUE(obSend<bool>(c.get(), obSel("accessibilityActivate")));
    EXPECT_TRUE(obSend<uint64_t>(c.get(), obSel("accessibilityTraits")) & UXAccessibilityTraitSelected);
    EXPECT_TRUE(obSend<uint64_t>(c.get(), obSel("accessibilityTraits")) & RVAccessibilityTraitContainedByTable);
    EXPECT_FALSE(RVTCellIDIsValid(t->editingCellID())) << "selecting does not start editing";
    EXPECT_EQ(text(c.get(), "accessibilityHint"), "Double tap to edit");
    // Another cell must stay unselected, which shows that the trait belongs to the cell and not to
    // the table.
    EXPECT_FALSE(obSend<uint64_t>(cell(t.get(), 0, 0).get(), obSel("accessibilityTraits")) & UXAccessibilityTraitSelected);
    // The same call again now finds the cell selected and goes on to editing.
    EXPECT_TRUE(obSend<bool>(c.get(), obSel("accessibilityActivate")));
    EXPECT_EQ(t->editingCellID(), (RVTCellID{1, 0, 0}));
    EXPECT_EQ(text(c.get(), "accessibilityLabel"), "is editing");
    // Ending the edit must leave the table with an invalid editing ID, not the last one used.
    obSend<void>(tableRep(t.get()), obSel("rvaxEndEditingCurrentEditingCell"));
    EXPECT_FALSE(RVTCellIDIsValid(t->editingCellID()));
}

TEST_F(RVTTableCellAccessibilityElementTest, CellsOfTwoTablesAreNeverEqual) {
    // Same text and same position on purpose: only the table differs.
    Ref<RVTWPTableInfo> a = table({{"x"}}), b = table({{"x"}});
    show({a, b});
    Ref<OBObject> ca = cell(a.get(), 0, 0), cb = cell(b.get(), 0, 0);
    EXPECT_FALSE(ca->isEqual(cb.get()));
    // Holds whether the second lookup returns the same element or a new one for the same cell.
    EXPECT_TRUE(ca->isEqual(cell(a.get(), 0, 0).get()));
    EXPECT_NE(ca->description().find("column = 0; row = 0; label = \""), std::string::npos) << ca->description();
}

}  // namespace
