/*
 * Runs the tool on small tables and checks the JSON lines it prints with --accessibility --json,
 * along with its exit status and messages. Each cell gives one line with its value, traits and
 * frame, so the tests pick out a cell by its line's position. The fixture writes one shared table;
 * the last test writes its own trees, one with a ready-made selection and others that must be
 * refused.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBJSONSerialization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class UXRenderTable : public UXRenderToolTest {
protected:
    UXRenderTable() : UXRenderToolTest("ux-render-table-") {}
    void SetUp() override {
        UXRenderToolTest::SetUp();
        // A header row and two body rows; the middle column's body cells are checkboxes.
        std::ofstream(at("table.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
            {"class": "RVDCanvasView", "frame": [0, 0, 375, 400], "infos": [
                {"frame": [20, 20, 300, 90], "table": {"name": "Supplies", "rows": 3, "columns": 3, "headerRows": 1,
                 "cells": [["Item", "Done", "Note"],
                           ["Pens", {"value": true, "format": "checkbox"}, "blue"],
                           ["Ink", {"value": false, "format": "checkbox"}, "black"]]}}]}]})";
    }
    // Parses one JSON value per line. With no output the list is empty, which the tests' size
    // checks catch before they index it.
    std::vector<OBValue> jsonLines() const {
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string line; std::getline(lines, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
};

// Bit 3, the value 8. The tests mask with it so that other traits do not affect the result.
constexpr int64_t kSelectedTrait = 1 << 3;

}  // namespace

TEST_F(UXRenderTable, ATablesCellsReadRowByRowWithTheirTextsAndCheckboxesInWords) {
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("table.json")), 0) << read("stderr");
    const std::vector<OBValue> lines = jsonLines();
    ASSERT_EQ(lines.size(), 9u) << read("stdout");
    // The checkbox cells are expected as words, not as the 1 and 0 stored in the model.
    const char* values[] = {"Item", "Done", "Note", "Pens", "checked", "blue", "Ink", "unchecked", "black"};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(lines[i]["value"].stringValue(), values[i]) << i;
        EXPECT_EQ(lines[i]["traits"].longLongValue() & kSelectedTrait, 0) << i;
    }
    // Each cell has to lie below or to the right of the one before. From Note to Pens x falls back
    // but y grows, so the pair still passes.
    for (size_t i = 1; i < 9; ++i) {
        const OBArray& a = lines[i - 1]["frame"].array();
        const OBArray& b = lines[i]["frame"].array();
        EXPECT_TRUE(b[1].doubleValue() > a[1].doubleValue() || b[0].doubleValue() > a[0].doubleValue()) << "row-major, " << i;
    }
}

TEST_F(UXRenderTable, ActivatingASwipedToBodyCellSelectsIt) {
    ASSERT_EQ(run("--scale 1 --accessibility --json --swipe 3 --activate " + at("out.png") + " " + at("table.json")), 0)
        << read("stderr");
    const std::vector<OBValue> lines = jsonLines();
    // The nine cells, the four swipes, then the cell again after its activation.
    ASSERT_EQ(lines.size(), 14u) << read("stdout");
    // Index 12 is the last of the four swipe lines, 9 to 12. It shows Pens, the cell at index 3,
    // not yet selected, so the trait on the final line comes from the activation.
    EXPECT_EQ(lines[12]["value"].stringValue(), "Pens") << read("stdout");
    EXPECT_EQ(lines[12]["traits"].longLongValue() & kSelectedTrait, 0);
    const OBValue& after = lines.back();
    EXPECT_EQ(after["value"].stringValue(), "Pens") << read("stdout");
    EXPECT_EQ(after["traits"].longLongValue() & kSelectedTrait, kSelectedTrait) << read("stdout");
}

TEST_F(UXRenderTable, ASelectedRangeShowsSelectedAndBadTablesAreRefused) {
    std::ofstream(at("selected.json")) << R"({"subviews": [{"class": "RVDCanvasView", "frame": [0, 0, 375, 400], "infos": [
        {"frame": [20, 20, 200, 40], "table": {"rows": 2, "columns": 2, "cells": ["a", "b", "c", "d"], "selected": [1, 0, 1, 2]}}]}]})";
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("selected.json")), 0) << read("stderr");
    const std::vector<OBValue> lines = jsonLines();
    ASSERT_EQ(lines.size(), 4u) << read("stdout");
    // [1, 0, 1, 2] is one row of two columns starting at row 1, so a and b stay clear while c and
    // d, at flat indexes 2 and 3, are selected.
    const int64_t selected[] = {0, 0, kSelectedTrait, kSelectedTrait};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i]["traits"].longLongValue() & kSelectedTrait, selected[i]) << i;

    struct Case { const char* table; const char* message; };
    // Each case breaks one rule: no rows, too many columns, an unlisted format, a number for a
    // checkbox, and two rows selected in a table of one.
    for (const Case& c : {Case{R"({"rows": 0, "columns": 2})", "rows is a whole number"},
                          Case{R"({"rows": 2, "columns": 300})", "columns is a whole number"},
                          Case{R"({"rows": 1, "columns": 1, "cells": [{"value": 1, "format": "dial"}]})", "format is checkbox"},
                          Case{R"({"rows": 1, "columns": 1, "cells": [{"value": 1, "format": "checkbox"}]})", "true or false"},
                          Case{R"({"rows": 1, "columns": 1, "selected": [0, 0, 2, 1]})", "inside the table"}}) {
        std::ofstream(at("bad.json")) << R"({"subviews": [{"class": "RVDCanvasView", "frame": [0, 0, 100, 100], "infos": [
            {"frame": [0, 0, 50, 50], "table": )" << c.table << "}]}]}";
        EXPECT_NE(run(at("out.png") + " " + at("bad.json")), 0) << c.table;
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}
