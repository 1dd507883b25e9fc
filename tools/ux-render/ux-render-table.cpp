/*
 * Builds a table info from the table key of a canvas info and later selects the cells it asked
 * for. readTableInfo checks the counts first, since the cell sizes, the cell limits and the
 * selection check rest on them, then fills the model cell by cell. A selection is made on a
 * controller's rep, which the reader does not have, so it waits in a map shared with
 * applyTableSelections. That call has to come once the controller shows the infos.
 */
#include "tools/ux-render/ux-render-table.h"

#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVTTableRep.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr size_t kMaxCellText = 64u << 10;

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// The selections asked for, by table, until the canvas shows them.
std::map<const RVDInfo*, std::pair<Weak<RVDInfo>, RVTCellRange>>& pendingSelections() {
    // Allocated once and never freed, so no destructor runs on it at exit. The key is a bare
    // address that a later info may reuse; the weak reference beside it tells whether the entry
    // still belongs to the same table.
    static auto* pending = new std::map<const RVDInfo*, std::pair<Weak<RVDInfo>, RVTCellRange>>();
    return *pending;
}

bool count(const OBValue& t, const char* key, double least, double most, double fallback, uint16_t& out) {
    const OBValue& v = t[key];
    // Null takes the fallback and any other non-number becomes -1, below each least used here.
    // With a fallback of 0, rows and columns are required because their least is 1, while the
    // header counts may be left out.
    const double n = v.isNull() ? fallback : v.isNumber() ? v.doubleValue() : -1;
    // The negated form refuses NaN too. The range test has to come before the cast, which is
    // undefined for a double that does not fit; the cast then catches fractions, as 2.5 becomes 2
    // and differs.
    if (!(n >= least && n <= most) || n != double(uint16_t(n)))
        return fail(std::string("a table's ") + key + " is a whole number from " + std::to_string(int(least)) + " to " +
                    std::to_string(int(most)));
    out = uint16_t(n);
    return true;
}

bool controlCell(const OBValue& c, RVTCell& cell) {
    static const std::map<std::string, int32_t> formats = {{"checkbox", RVTCell::kFormatCheckbox}, {"rating", RVTCell::kFormatRating},
                                                           {"slider", RVTCell::kFormatSlider},     {"stepper", RVTCell::kFormatStepper},
                                                           {"popup", RVTCell::kFormatPopUp}};
    auto format = formats.find(c["format"].string());
    if (format == formats.end()) return fail("a control cell's format is checkbox, rating, slider, stepper or popup");
    const OBValue& v = c["value"];
    if (format->second == RVTCell::kFormatCheckbox) {
        if (!v.isBool()) return fail("a checkbox cell's value is true or false");
        cell.setNumberValue(RVTCell::kValueTypeBool, v.boolValue() ? 1 : 0, format->second);
        return true;
    }
    if (!v.isNumber() || !(v.doubleValue() > -1e15 && v.doubleValue() < 1e15)) return fail("a control cell's value is a number");
    cell.setNumberValue(RVTCell::kValueTypeNumber, v.doubleValue(), format->second);
    return true;
}

bool fillCell(RVTWPTableInfo* table, RVPObjectContext* context, RVSStylesheet* sheet, const OBValue& c, uint16_t row, uint8_t column) {
    RVTCell cell;
    if (c.isString()) {
        if (c.string().size() > kMaxCellText) return fail("a cell's text is too long");
        // Empty text leaves the model's cell untouched, whereas null passes by the branches and
        // stores a default RVTCell.
        if (c.string().empty()) return true;
        cell.setRichTextPayload(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context, c.string(), RVWPStorageKindTextBox, sheet));
    } else if (c.isDictionary()) {
        if (!controlCell(c, cell)) return false;
    } else if (!c.isNull()) {
        return fail("a cell is a text or {\"value\", \"format\"}");
    }
    table->tableModel()->setCell_atCellID(cell, RVUColumnRowCoordinate::make(row, column));
    return true;
}

bool selection(const OBValue& v, uint16_t rows, uint16_t columns, RVTCellRange& out) {
    if (!v.isArray() || v.array().size() != 4) return fail("a table's selected is [row, column, rows, columns]");
    double n[4];
    for (int i = 0; i < 4; ++i) {
        if (!v.array()[i].isNumber()) return fail("a table's selected holds numbers");
        n[i] = v.array()[i].doubleValue();
    }
    if (!(n[0] >= 0 && n[1] >= 0 && n[2] >= 1 && n[3] >= 1 && n[0] + n[2] <= rows && n[1] + n[3] <= columns))
        return fail("a table's selected lies inside the table");
    // The JSON gives rows before columns, but the range's size takes columns first: [1, 0, 1, 2]
    // becomes the cell at row 1, column 0 with size {2, 1}, one row of two cells.
    out = {{uint16_t(n[0]), uint8_t(n[1]), 0}, {uint16_t(n[3]), uint16_t(n[2])}};
    return true;
}

}  // namespace

bool isTableInfo(const OBValue& d) { return d["table"].isDictionary(); }

bool readTableInfo(const OBValue& d, RVPObjectContext* context, RVSStylesheet* sheet, Ref<RVDInfoGeometry> geometry, Ref<RVDInfo>& out) {
    const OBValue& t = d["table"];
    uint16_t rows = 0, columns = 0, headerRows = 0, headerColumns = 0;
    // The order matters: rows and columns are read first because they are the upper limits of the
    // header counts. Their least of 1 also keeps the divisions below from dividing by zero.
    if (!count(t, "rows", 1, RVTWPTableInfo::kMaxRows, 0, rows) || !count(t, "columns", 1, RVTWPTableInfo::kMaxColumns, 0, columns) ||
        !count(t, "headerRows", 0, rows, 0, headerRows) || !count(t, "headerColumns", 0, columns, 0, headerColumns))
        return false;
    // A 300 x 90 frame with 3 rows and 3 columns gives rows 30 high and columns 100 wide.
    const GFSize size = geometry->size();
    Ref<RVTWPTableInfo> table = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
        context, geometry, std::vector<double>(rows, size.height / rows), std::vector<double>(columns, size.width / columns));
    if (!table) return fail("a table's frame has a size that is not negative");
    if (t["name"].isString()) table->setTableName(t["name"].string());
    table->tableModel()->setHeaderBands(headerRows, headerColumns, 0);
    const OBValue& cells = t["cells"];
    if (!cells.isNull() && !cells.isArray()) return fail("a table's cells are an array");
    // The first element alone decides the layout. A later element of the other kind is refused, by
    // the row check or by fillCell.
    const bool byRow = cells.isArray() && !cells.array().empty() && cells.array()[0].isArray();
    const size_t given = cells.isArray() ? cells.array().size() : 0;
    // Fewer cells are accepted and the rest stay unset. The size_t keeps the product out of int,
    // which two 16-bit counts could overflow.
    if (given > (byRow ? size_t(rows) : size_t(rows) * columns)) return fail("a table has more cells than rows and columns");
    // In a flat list, index 5 of a table with 3 columns goes to row 5 / 3 = 1, column 5 % 3 = 2.
    for (size_t i = 0; i < given; ++i) {
        if (byRow) {
            const OBValue& row = cells.array()[i];
            if (!row.isArray() || row.array().size() > columns) return fail("a table's row holds at most its columns of cells");
            for (size_t c = 0; c < row.array().size(); ++c)
                if (!fillCell(table.get(), context, sheet, row.array()[c], uint16_t(i), uint8_t(c))) return false;
        } else if (!fillCell(table.get(), context, sheet, cells.array()[i], uint16_t(i / columns), uint8_t(i % columns))) {
            return false;
        }
    }
    // Stored last, when nothing further can fail, so a refused table leaves no entry. The
    // assignment replaces a stale entry at the same address.
    if (!t["selected"].isNull()) {
        RVTCellRange range;
        if (!selection(t["selected"], rows, columns, range)) return false;
        pendingSelections()[table.get()] = {Weak<RVDInfo>(table.get()), range};
    }
    out = table;
    return true;
}

void applyTableSelections(RVDInteractiveCanvasController* icc, const std::vector<Ref<RVDInfo>>& infos) {
    for (const Ref<RVDInfo>& info : infos) {
        auto found = pendingSelections().find(info.get());
        // An entry whose table is gone locks to null, so it does not match a new info at that
        // address.
        if (found == pendingSelections().end() || found->second.first.lock() != info) continue;
        auto* rep = dynamic_cast<RVTTableRep*>(icc->repForInfo(info.get()));
        auto* table = dynamic_cast<RVTWPTableInfo*>(info.get());
        // Without a rep the entry stays in the map, so a later call can still apply it.
        if (!rep || !table) continue;
        if (Ref<RVTTableSelection> s =
                RVTTableSelection::makeWithTableModel_range_type(table->tableModel(), found->second.second, RVTTableSelection::Cells))
            rep->p_setSelection_mode_atPoint(s.get(), 3, {});
        pendingSelections().erase(found);
    }
}
