/*
 * Turns cell IDs, ranges and count changes into the phrases the table categories speak, and holds
 * the shared helpers for flags, rep links and element protocols. IDs count from 0 and speech from
 * 1 or from A, so the conversion is made here, once, for rows and columns alike. The larger
 * phrases are built from the smaller ones, with localized formats filled in at each step. Apart
 * from the flag on an object and the one-time protocol registration, the functions keep no state.
 */
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"

#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"

#include <cstdlib>

std::string rvaxColumnLetters(uint8_t column) {
    if (column <= 25) return std::string(1, char('A' + column));
    // '@' is the character before 'A', so a quotient of 1 gives 'A'. Column 27 is 1 and remainder
    // 1, "AB"; the largest value, 255, is 9 and 21, "IV". Two letters are therefore enough for
    // every 8-bit column.
    return {char('@' + column / 26), char('A' + column % 26)};
}

std::string rvaxIndexDescription(RVTCellID cell, int64_t direction) {
    // Any direction other than column is read as a row. Row 0 is spoken as "1".
    return direction == RVTTableDirectionColumn ? rvaxColumnLetters(cell.column) : std::to_string(uint32_t(cell.row) + 1);
}

std::string rvaxFullIndexDescription(RVTCellID cell, int64_t direction) {
    return obStringWithFormat(RVAccessibilityLocalizedString(direction == RVTTableDirectionColumn ? "column.index" : "row.index"),
                              rvaxIndexDescription(cell, direction));
}

std::string rvaxColumnOrRowName(const std::string& headerName, RVTCellID cell, int64_t direction, int64_t components) {
    const std::string name = rvaxBoundedSpokenText(headerName);
    if (components == 1) return rvaxJoined({name, rvaxFullIndexDescription(cell, direction)});
    // The bounded name is what gets tested, so a header with nothing left to speak falls back to
    // the index.
    if (components == 0) return name.empty() ? rvaxFullIndexDescription(cell, direction) : name;
    return name;
}

namespace {
std::string spoken(uint64_t n) { return RVAccessibilityLocalizedUnsignedInteger(n); }

// Takes a first index counted from 0 and a count. First 1 with count 2 speaks "2" through "3": the
// start is first + 1 and the inclusive end is first + count.
std::string part(const char* singular, const char* plural, uint32_t first, uint32_t count) {
    if (count == 1) return obStringWithFormat(RVAccessibilityLocalizedString(singular), spoken(first + 1));
    // Widened before adding, so the end can't wrap in 32 bits.
    return obStringWithFormat(RVAccessibilityLocalizedString(plural), spoken(first + 1), spoken(uint64_t(first) + count));
}

// Rows come before columns, the order the whole summary is spoken in.
std::string phrase(RVTCellRange r) {
    return rvaxJoined({part("row.selected.description.singular", "row.selected.description.plural", r.origin.row, r.size.numberOfRows),
                       part("column.selected.description.singular", "column.selected.description.plural", r.origin.column,
                            r.size.numberOfColumns)});
}
}  // namespace

std::string rvaxSelectionSummary(const std::vector<RVTCellRange>& ranges) {
    if (ranges.empty()) return {};
    std::string summary = obStringWithFormat(RVAccessibilityLocalizedString("columns.and.rows.selected.beginning.format"), phrase(ranges[0]));
    // Each later phrase waits for the next, so the last one can be introduced as the last.
    for (size_t i = 1; i + 1 < ranges.size(); ++i) summary += ", , " + phrase(ranges[i]);
    // With three ranges the first takes the beginning format, the second is added bare by the
    // loop, and the third takes the ending format. With two the loop doesn't run; with one there
    // is no ending at all.
    if (ranges.size() > 1)
        summary += ", , " + obStringWithFormat(RVAccessibilityLocalizedString("columns.and.rows.selected.ending.format"), phrase(ranges.back()));
    return summary;
}

std::string rvaxCountChangeSummary(int64_t direction, int64_t count) {
    if (direction != RVTTableDirectionColumn && direction != RVTTableDirectionRow) return {};
    // The sign only chooses between added and removed; the spoken number is the size of the
    // change.
    const uint64_t n = uint64_t(std::llabs(count));
    // [removed][column][plural]
    static const char* const keys[2][2][2] = {{{"add.row.singular", "add.row.plural"}, {"add.column.singular", "add.column.plural"}},
                                              {{"remove.row.singular", "remove.row.plural"},
                                               {"remove.column.singular", "remove.column.plural"}}};
    // The three tests serve as indexes of 0 or 1. A count of -1 in the column direction picks
    // [1][1][0], "remove.column.singular"; a count of 0 reads as added, in the plural.
    const char* key = keys[count < 0][direction == RVTTableDirectionColumn][n != 1];
    return obStringWithFormat(RVAccessibilityLocalizedString(key), spoken(n));
}

void rvaxPerformWithAssociatedFlag(OBObject* object, const void* key, const std::function<void()>& block) {
    if (!block) return;
    // The outer call owns the flag. A nested one must leave it set, or the rest of the outer block
    // would run without it.
    if (__RVAccessibilityGetAssociatedBool(object, key)) {
        block();
        return;
    }
    // The block may drop the last other reference to the object, which is still needed to clear
    // the flag afterwards.
    Ref<OBObject> keep(object);
    __RVAccessibilitySetAssociatedBool(object, key, true);
    block();
    __RVAccessibilitySetAssociatedBool(object, key, false);
}

Ref<OBObject> RVTTableChildReference::tableRep() const {
    // The lock holds the rep alive during the cast; once the rep is freed or was never set, the
    // answer is null.
    Ref<OBObject> rep = _rep.lock();
    return rep ? rvaxCastAs(rep.get(), "RVTTableRepAccessibility") : nullptr;
}

void rvaxRegisterTableElementProtocols(OBRegistry& r) {
    // One flag for the whole process, so every element class can call this before adopting a
    // protocol, in whatever order they register.
    static bool once = false;
    if (once) return;
    once = true;
    r.protocol("RVTTableChildAccessibilityElement")
        .required<Ref<OBObject>()>("tableRep")
        .required<void(OBObject*)>("setTableRep:");
    // The column index is 8 bits wide and the row index below 16, the same widths as in a cell ID.
    r.protocol("RVTTableColumnAccessibilityElement")
        .required<Ref<OBObject>()>("tableRep")
        .required<void(OBObject*)>("setTableRep:")
        .required<uint8_t()>("columnIndex")
        .required<void(uint8_t)>("setColumnIndex:");
    r.protocol("RVTTableRowAccessibilityElement")
        .required<Ref<OBObject>()>("tableRep")
        .required<void(OBObject*)>("setTableRep:")
        .required<uint16_t()>("rowIndex")
        .required<void(uint16_t)>("setRowIndex:");
    // The two extras are optional, so an element that adopts them may leave these members out and
    // callers must not count on them.
    r.protocol("RVTTableCellAccessibilityElementExtras").optional<std::string()>("label");
    r.protocol("RVTTableRowIndexAccessibilityElementExtras").optional<GFRect(OBObject*)>("rvaxAdjustedBoundsForChromeRowBodyLayer:");
}
