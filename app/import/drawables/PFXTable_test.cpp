/*
 * Reads small HTML documents with CSS through the importer and checks the tables that come out in
 * the body's storage. Constructing a TableRead does the whole read, so captures of logs and
 * assertions that should see it have to exist before it. The first tests look at cells, merges,
 * strokes and sizes, asking a stroke flattener for the lines as they would be drawn. The later
 * ones look at the table style: which properties its variation overrides, what it inherits from
 * the sheet's preset, and when tables share a style.
 */
#include "PFXTable.h"

#include "app/import/drawables/PFXTablesTesting.h"
#include "app/import/drawables/QCTableStrokeFlattener.h"
#include "app/textbook/model/HXTableInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

namespace {

struct TableRead : pfxtables::Read {
    using pfxtables::Read::Read;
    // The tables inline in the body, in order.
    std::vector<Ref<HXTableInfo>> tables() {
        std::vector<Ref<HXTableInfo>> out;
        // Each character position is asked for an attachment; positions without one, and
        // attachments that hold something other than a table, fall out at the casts.
        for (uint64_t i = 0; i < storage->length(); ++i)
            if (auto* a = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(i).get()))
                if (auto* t = dynamic_cast<HXTableInfo*>(a->drawable().get())) out.emplace_back(t);
        return out;
    }
    static std::string cellText(HXTableInfo* table, uint16_t row, uint16_t column) {
        RVWPStorage* cell = table->cellStorageAtRow_column(row, column);
        // A cell without storage reads as "(none)", which keeps it apart from a cell whose text is
        // empty.
        return cell ? cell->string() : "(none)";
    }
};

// A missing stroke counts as width 0, so the cases below can state "no line" as a number.
double widthOf(const RVDStroke* stroke) { return stroke ? stroke->width() : 0; }

const RVTCell* cellAt(HXTableInfo* table, uint16_t row, uint8_t column) {
    // The coordinate is made row first, although its type's name puts the column first.
    return table->tableModel()->cellAtCellID(RVUColumnRowCoordinate::make(row, column));
}

}  // namespace

TEST(PFXTable, ATwoByTwoTableWithASpanAndBordersReadsIntoCellsStrokesAndAMerge) {
    // The class rule outranks the plain td rule, so A has a 3 pt top and 1 pt on its other sides.
    // C's inline style changes only its left border, to 2 pt.
    TableRead read("td { border: 1pt solid black } .wide { border-top: 3pt solid black }",
                   "<p>before</p><table><tr><td class=\"wide\" colspan=\"2\">A</td></tr>"
                   "<tr><td>B</td><td style=\"border-left: 2pt solid red\">C</td></tr></table><p>after</p>");
    std::vector<Ref<HXTableInfo>> tables = read.tables();
    ASSERT_EQ(tables.size(), 1u);
    HXTableInfo* table = tables[0].get();
    RVTTableModel* model = table->tableModel();
    ASSERT_EQ(model->numberOfRows(), 2u);
    ASSERT_EQ(model->numberOfColumns(), 2u);
    EXPECT_EQ(TableRead::cellText(table, 0, 0), "A");
    EXPECT_EQ(TableRead::cellText(table, 1, 0), "B");
    EXPECT_EQ(TableRead::cellText(table, 1, 1), "C");
    // The covered position has no storage at all, which is different from holding empty text.
    EXPECT_EQ(TableRead::cellText(table, 0, 1), "(none)") << "covered by the span";
    ASSERT_EQ(model->mergedRanges().size(), 1u);
    // The origin is written row first but the size columns first, so {2, 1} is two columns in one
    // row.
    EXPECT_EQ(model->mergedRanges()[0], (RVTCellRange{{0, 0, 0}, {2, 1}}));
    EXPECT_EQ(cellAt(table, 0, 0)->valueType, RVTCell::kValueTypeRichText);
    EXPECT_EQ(cellAt(table, 0, 1)->valueType, RVTCell::kValueTypeEmpty);

    Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(table);
    // For a horizontal line, row names the line and column the segment along it; for a vertical
    // line it is the other way round.
    struct Case { const char* what; bool horizontal; uint64_t column, row; double width; };
    // The 3 pt top of A has to reach over column 1 too, where no cell of its own starts. Between B
    // and C the 1 pt right border of B was decided first, so C's 2 pt never shows.
    for (const Case& c : {Case{"the span's top", true, 0, 0, 3}, Case{"the span's top continues", true, 1, 0, 3},
                          Case{"inside the span", false, 1, 0, 0}, Case{"the span's bottom over B", true, 0, 1, 1},
                          Case{"and over C", true, 1, 1, 1}, Case{"B's right wins over C's own left", false, 1, 1, 1},
                          Case{"the table's right edge", false, 2, 1, 1}, Case{"the table's bottom", true, 1, 2, 1}}) {
        RVDStroke* stroke = c.horizontal ? flattener->horizontalStrokeStartingAtColumn_row(c.column, c.row)
                                         : flattener->verticalStrokeStartingAtColumn_row(c.column, c.row);
        EXPECT_EQ(widthOf(stroke), c.width) << c.what;
    }
    // Text from both sides of the table must survive, which shows that the reader left the table
    // properly.
    EXPECT_NE(read.text().find("before"), std::string::npos);
    EXPECT_NE(read.text().find("after"), std::string::npos) << "the read goes on past the table";
}

TEST(PFXTable, HangingCellsPushLaterOnesRightAndHostileSpansAreCutWithALogLine) {
    {
        TableRead read("", "<table><tr><td rowspan=\"2\">A</td><td>B</td></tr><tr><td>C</td></tr></table>");
        ASSERT_EQ(read.tables().size(), 1u);
        // The vector is gone after this statement, so the plain pointer relies on the read's
        // storage to keep the table alive.
        HXTableInfo* table = read.tables()[0].get();
        EXPECT_EQ(TableRead::cellText(table, 1, 1), "C") << "placed after the hanging cell";
        // One column and two rows: A reaches down into the second row and pushes C to column 1.
        EXPECT_EQ(table->tableModel()->mergedRanges().at(0), (RVTCellRange{{0, 0, 0}, {1, 2}}));
    }
    {
        // The capture comes before the read, because the line it waits for is logged while the
        // document is read.
        OBLogCapture log;
        TableRead read("", "<table><tr><td colspan=\"100000000\" rowspan=\"100000000\">A</td><td>gone</td></tr></table>"
                           "<p>after</p>");
        ASSERT_EQ(read.tables().size(), 1u);
        HXTableInfo* table = read.tables()[0].get();
        EXPECT_EQ(table->numberOfColumns(), RVTWPTableInfo::kMaxColumns);
        EXPECT_EQ(table->numberOfRows(), RVTWPTableInfo::kMaxRows);
        // A takes every column of the row, so the second cell has no place and leaves no storage
        // behind.
        EXPECT_EQ(table->allWPStorages().size(), 1u) << "the cell past the bounds is left out";
        EXPECT_TRUE(log.contains("A table is cut"));
        EXPECT_NE(read.text().find("after"), std::string::npos);
        Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(table);
        // This capture starts after the read, so any report in it could only come from the stroke
        // lookup.
        OBAssertionCapture capture;
        EXPECT_EQ(flattener->horizontalStrokeStartingAtColumn_row(254, 1000), nullptr) << "inside the cut grid";
        EXPECT_TRUE(capture.reports().empty());
    }
}

TEST(PFXTable, ColumnsAndRowsTakeTheirSizesAndCellsTheirStyles) {
    TableRead read("td { padding: 2pt 4pt } .nw { white-space: nowrap; background-color: #ff0000 }",
                   "<table><col style=\"width: 25%\"/><col/><tr><td class=\"nw\">A</td><td style=\"padding: 0\">B</td></tr>"
                   "</table>");
    ASSERT_EQ(read.tables().size(), 1u);
    HXTableInfo* table = read.tables()[0].get();
    ASSERT_EQ(table->numberOfColumns(), 2u);
    // The share is checked against the sum of both columns, so the test does not depend on how
    // wide the table itself comes out.
    const double width = table->columnWidths()[0] + table->columnWidths()[1];
    EXPECT_DOUBLE_EQ(table->columnWidths()[0], width / 4) << "a quarter of the table; the other column takes the rest";
    const RVTCell* a = cellAt(table, 0, 0);
    const RVTCell* b = cellAt(table, 0, 1);
    ASSERT_TRUE(a && b);
    // Only A has the nowrap rule; B shows that cells wrap when the CSS says nothing about it.
    EXPECT_FALSE(a->style.wraps);
    EXPECT_TRUE(a->style.fill);
    // CSS gives the vertical padding first, 2 pt, then the horizontal, 4 pt; the cell stores a
    // horizontal side first, hence 4, 2, 4, 2.
    EXPECT_EQ(a->style.padding, (std::array<double, 4>{4, 2, 4, 2}));
    EXPECT_TRUE(b->style.wraps);
    // The inline padding of 0 replaces the td rule on all four sides.
    EXPECT_EQ(b->style.padding, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(cellAt(table, 0, 1)->style.strokes[RVTCellEdgeRight].stroke) << "no border said, none drawn";
}

TEST(PFXTable, RowsColumnsAndCellsOutsideATableAreSkippedAndAMissingNetworkIsReported) {
    {
        // The row, cell and column here have no table around them; their text must vanish and no
        // table may appear.
        TableRead read("", "<p>x</p><tr><td>lost</td></tr><col/><p>y</p>");
        EXPECT_EQ(read.text().find("lost"), std::string::npos);
        EXPECT_TRUE(read.tables().empty());
    }
    OBAssertionCapture capture;
    // This read goes without the table styles. That is reported through an assertion, and the
    // table is still built, only without a style network.
    TableRead read("", "<table><tr><td>A</td></tr></table>", false);
    EXPECT_TRUE(capture.contains("invalid nil value for 'styles'"));
    ASSERT_EQ(read.tables().size(), 1u) << "reading goes on";
    EXPECT_FALSE(read.tables()[0]->tableStyleNetwork()) << "a table without styles of its own";
}

namespace {

// The table style the reader gave the first table of a read.
struct StyledTable {
    Ref<HXTableInfo> table;
    // A plain pointer obtained from the table; the Ref beside it keeps that table alive. It stays
    // null when the read gave no table, which is why the tests assert it first.
    RVSStyle* style = nullptr;
    explicit StyledTable(TableRead& read) {
        std::vector<Ref<HXTableInfo>> tables = read.tables();
        if (tables.empty()) return;
        table = tables[0];
        style = table->tableStyle();
    }
};

Ref<RVSStyle> presetStyle(RVSStylesheet* sheet) {
    // The style registered for preset 0 is the parent that the variations are compared with.
    return sheet->styleWithIdentifier(RVTTableStyleNetwork::identifierForPreset(0));
}

}  // namespace

TEST(PFXTable, TheTableStyleIsTheSheetsVariationForTheTablesGraphicCss) {
    const std::string body = "<table><tr><td>A</td></tr></table>";
    TableRead read("table { box-shadow: 3pt 4pt 2pt black; fill: #00ff00; -folians-reflection-opacity: 0.5; opacity: 0.25 }",
                   body);
    StyledTable styled(read);
    ASSERT_TRUE(styled.style);
    const Ref<RVSStyle> preset = presetStyle(read.sheet.get());
    EXPECT_TRUE(styled.style->isVariation());
    // The variation hangs directly below the preset, so whatever it does not override comes from
    // there.
    EXPECT_EQ(styled.style->parent(), preset);
    EXPECT_TRUE(dynamic_cast<RVTTableStyle*>(styled.style)) << "a variation keeps its style's class";
    EXPECT_TRUE(read.sheet->containsStyle(styled.style));
    Ref<RVDShadow> shadow = styled.style->valueForProperty(520).objectAs<RVDShadow>();
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isEnabled());
    // The offset is the length of the shadow's vector: 3 pt across and 4 pt down give 5.
    EXPECT_DOUBLE_EQ(shadow->offset(), 5);
    Ref<RVDColorFill> fill = styled.style->valueForProperty(516).objectAs<RVDColorFill>();
    ASSERT_TRUE(fill);
    // Colour components run from 0 to 1, so the full green of #00ff00 reads as 1 and its red as 0.
    EXPECT_DOUBLE_EQ(fill->color()->greenComponent(), 1);
    EXPECT_DOUBLE_EQ(fill->color()->redComponent(), 0);
    Ref<RVDReflection> reflection = styled.style->valueForProperty(519).objectAs<RVDReflection>();
    ASSERT_TRUE(reflection);
    EXPECT_DOUBLE_EQ(reflection->opacity(), 0.5);
    // The opacity is that of the table itself and must stay separate from the 0.5 given for the
    // reflection.
    EXPECT_DOUBLE_EQ(styled.style->floatValueForProperty(518), 0.25);
    for (int32_t property : {RVTTableStyle::kHeaderRowCountProperty, RVTTableStyle::kBandedRowsProperty}) {
        // Looking into the override map proves that the variation sets the 0 itself; the preset
        // still answers 1 for the same property.
        EXPECT_TRUE(styled.style->overridePropertyMap()->containsProperty(property)) << property;
        EXPECT_EQ(styled.style->intValueForProperty(property), 0) << property;
        EXPECT_EQ(preset->intValueForProperty(property), 1) << "the sheet's own style is left as it was";
    }
    // The network is the table's own; the sheet's next network starts from the preset again.
    EXPECT_EQ(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(read.sheet.get(), 0)->tableStyle(), preset);
}

TEST(PFXTable, WhatTheTableStyleHoldsAlreadyIsLeftOutOfTheVariationTable) {
    struct Case {
        const char* what;
        const char* css;
        // Compared as a sequence, so the numbers must stand in the order in which the override map
        // is walked.
        std::vector<int32_t> own;  // the variation's own properties
    };
    // 768 and 799 appear in each list, as header rows and banding are switched off even without
    // CSS. Anything else must differ from the preset to be listed: an opacity of 7 is held to 1,
    // which the preset has already, so 518 is missing there, while 0.5 brings it in.
    const Case cases[] = {
        {"no CSS: only the header rows and banding go off", "", {768, 799}},
        {"the preset's own opacity and fill are no change", "table { opacity: 1; fill: none }", {768, 799}},
        {"a disabled shadow is no shadow", "table { box-shadow: none }", {768, 799}},
        {"an opacity outside 0 to 1 is held", "table { opacity: 7 }", {768, 799}},
        {"a half-transparent table", "table { opacity: 0.5 }", {518, 768, 799}},
        {"an explicit fill", "table { fill: red }", {516, 768, 799}},
        {"CSS of the cells is not the table's", "td { opacity: 0.5; fill: red }", {768, 799}},
    };
    for (const Case& c : cases) {
        // A new read for each case brings its own sheet, so no variation of an earlier case can be
        // picked up.
        TableRead read(c.css, "<table><tr><td>A</td></tr></table>");
        StyledTable styled(read);
        ASSERT_TRUE(styled.style) << c.what;
        std::vector<int32_t> own;
        for (const auto& [property, value] : styled.style->overridePropertyMap()->values()) own.push_back(property);
        EXPECT_EQ(own, c.own) << c.what;
        // Even where little is overridden, the parent remains the preset itself and not another
        // variation.
        EXPECT_EQ(styled.style->parent(), presetStyle(read.sheet.get())) << c.what;
    }
}

TEST(PFXTable, TheHeaderAndBandingPropertiesAreSetOnlyWhereTheTableStyleClassTakesThem) {
    // A sheet whose preset table style is of a class without them: a shape style.
    const std::function<void(RVSStylesheet*)> shapeStyles = [](RVSStylesheet* sheet) {
        Ref<RVDShapeStyle> style =
            RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(sheet->context(), "shapes", nullptr, false);
        // Registering it under the identifier of preset 0 makes the reader find this shape style
        // where it looks for its table style.
        sheet->addStyle_withIdentifier(style.get(), RVTTableStyleNetwork::identifierForPreset(0));
    };
    {
        TableRead read("table { opacity: 0.5 }", "<table><tr><td>A</td></tr></table>", shapeStyles);
        StyledTable styled(read);
        ASSERT_TRUE(styled.style);
        EXPECT_TRUE(styled.style->isVariation());
        // The opacity still goes into a variation, since the shape style takes that property.
        EXPECT_DOUBLE_EQ(styled.style->floatValueForProperty(518), 0.5);
        // This asks the style as a whole, inherited values included, so neither property may have
        // slipped in at any level.
        EXPECT_FALSE(styled.style->containsProperty(RVTTableStyle::kHeaderRowCountProperty));
        EXPECT_FALSE(styled.style->containsProperty(RVTTableStyle::kBandedRowsProperty));
    }
    {
        // Set up before the read, so that setting a property the class does not take would be
        // caught here.
        OBAssertionCapture capture;
        TableRead read("", "<table><tr><td>A</td></tr></table>", shapeStyles);
        StyledTable styled(read);
        // A real table style would get a variation even with empty CSS, for header rows and
        // banding. Here those two do not apply, so no variation is made.
        EXPECT_EQ(styled.style, presetStyle(read.sheet.get()).get()) << "nothing to change: the style itself";
        EXPECT_TRUE(capture.reports().empty()) << "nothing was set that the style does not take";
    }
    // Two tables of one CSS share the sheet's one variation, each in a network of its own.
    TableRead read("table { opacity: 0.5 }", "<table><tr><td>A</td></tr></table><table><tr><td>B</td></tr></table>");
    std::vector<Ref<HXTableInfo>> tables = read.tables();
    ASSERT_EQ(tables.size(), 2u);
    // The networks must differ so that each table has its own, even though both were read with the
    // same CSS.
    EXPECT_NE(tables[0]->tableStyleNetwork(), tables[1]->tableStyleNetwork());
    // Two plain pointers are compared, so this asks for the very same style object and not just
    // equal values.
    EXPECT_EQ(tables[0]->tableStyle(), tables[1]->tableStyle());
}
