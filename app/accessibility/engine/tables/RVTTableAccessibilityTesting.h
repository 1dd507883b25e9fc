/*
 * Gives tests a fixture that builds a table from a grid of strings and then reaches its rep and
 * accessibility elements. A test calls table(), may change cells or header bands through the
 * model, shows the table on the canvas, and only then asks for reps or cells, since those lookups
 * go through the laid-out rep. The lookups send selectors to the rep, so they take the same route
 * as the accessibility code. Text cells share the one stylesheet made in SetUp.
 */
#pragma once
// Test support: tables of text and control cells laid out by the engine on a
// real interactive canvas, with the canvas and table categories installed.
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"
#include "platform/frameworks/rvreading/canvas/RVTTableRep.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

class RVTTableAccessibilityTest : public RVDCanvasAccessibilityTest {
protected:
    void SetUp() override {
        RVDCanvasAccessibilityTest::SetUp();
        // SetUp runs for each test but the categories go in once per process, which the
        // function-local static ensures.
        static bool once = [] {
            RVAccessibilityInstallSafeCategories({"RVTTableRepAccessibility", "RVTCellAccessibility", "RVTCellRegionAccessibility",
                                                  "RVTTableSelectionAccessibility", "RVTMasterLayoutAccessibility",
                                                  "RVTConfigurationAccessibility", "RVTTableStylePresetAccessibility"});
            return true;
        }();
        (void)once;
        // Made anew for each test, after the base SetUp, because it belongs to the current test's
        // context.
        sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    }
    // A table of 40 × 20-point cells at (50, 50) whose cells hold their texts ("" leaves a cell empty).
    Ref<RVTWPTableInfo> table(const std::vector<std::vector<std::string>>& texts, std::string name = {}) {
        // The first row sets the column count, so no later row may be shorter: the loop below
        // indexes texts[r][c] unchecked. An empty grid gives a table of 0 × 0.
        const size_t rows = texts.size(), columns = rows ? texts[0].size() : 0;
        // The size has to agree with the row heights and column widths passed beside it: 2 rows of
        // 3 texts make 120 × 40 points.
        Ref<RVTWPTableInfo> t = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {40.0 * columns, 20.0 * rows}),
            std::vector<double>(rows, 20), std::vector<double>(columns, 40));
        t->setTableName(std::move(name));
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < columns; ++c)
                if (!texts[r][c].empty()) setText(t.get(), uint16_t(r), uint8_t(c), texts[r][c]);
        return t;
    }
    void setText(RVTWPTableInfo* t, uint16_t row, uint8_t column, const std::string& text) {
        RVTCell cell;
        cell.setRichTextPayload(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), text, RVWPStorageKindTextBox, sheet.get()));
        // The row goes first here, whatever order the coordinate's name suggests.
        t->tableModel()->setCell_atCellID(cell, RVUColumnRowCoordinate::make(row, column));
    }
    // Value type and display format are set independently, so a test can pair a checkbox format
    // with a plain number. A boolean is passed as 1 or 0.
    void setControl(RVTWPTableInfo* t, uint16_t row, uint8_t column, int32_t format, int32_t type, double value) {
        RVTCell cell;
        cell.setNumberValue(type, value, format);
        t->tableModel()->setCell_atCellID(cell, RVUColumnRowCoordinate::make(row, column));
    }
    // Null when the info's rep is of another class.
    RVTTableRep* tableRep(const RVDInfo* info) { return dynamic_cast<RVTTableRep*>(repOf(info)); }
    std::vector<Ref<OBObject>> elementsOf(const RVDInfo* info) {
        return obSend<std::vector<Ref<OBObject>>>(tableRep(info), obSel("accessibilityContainerElements"));
    }
    Ref<OBObject> cell(const RVDInfo* info, uint16_t row, uint8_t column) {
        return obSend<Ref<OBObject>>(tableRep(info), obSel("rvaxChildCellForCellID:"), RVTCellID{row, column, 0});
    }
    // Rebuilds the reps and lays out at once, so look up reps and cells again afterwards instead
    // of keeping earlier pointers.
    void relayout() {
        icc->canvas()->recreateAllLayoutsAndReps();
        icc->layoutIfNeeded();
    }

    Ref<RVSStylesheet> sheet;
};
