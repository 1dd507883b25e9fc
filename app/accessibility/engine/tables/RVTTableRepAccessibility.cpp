// A table rep is a container of one element per cell, row by row, headed (while
// the table is selected with its header bands showing) by one element per
// column and one before each row. Elements are kept per rep and reused by
// position; a table that shrinks or leaves the canvas detaches the surplus,
// which then answer nothing.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"
#include "app/accessibility/engine/tables/RVTTableCellAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableColumnAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableColumnIndexAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableRepAccessibilityCaches.h"
#include "app/accessibility/engine/tables/RVTTableRowAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableRowIndexAccessibilityElement.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/canvas/RVTTableRep.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <deque>
#include <functional>
#include <limits>

namespace {

// Presents an engine table rep as a container of elements and answers questions about its cells,
// columns, rows, geometry, selection and editing. The elements live in a caches object attached to
// the rep. containerElements first brings the cell and index lists into line with the table's
// present counts and then joins them; a rebuilt list clears containerElementsValid, which forces a
// new join. Functions here call each other directly or through rvax selectors, and this pointer,
// set at the end of registration, lets a replaced method call what lies below it.
OBClass* category = nullptr;
// The address is the association key and the value is never read, so this must stay a single
// object that is not shared with another association.
const char kCaches = 0;

using Elements = std::vector<Ref<OBObject>>;
using CellBlock = std::function<void(OBObject*, int64_t)>;
using CellIDBlock = std::function<void(RVTCellID, bool*)>;

// The caches are made on first use, and an associated object of another class is replaced. The raw
// pointer outlives the local Ref because the association keeps the object for as long as the rep
// has it.
RVTTableRepAccessibilityCaches* caches(OBObject* self) {
    Ref<OBObject> held = __RVAccessibilityGetAssociatedObject(self, &kCaches);
    if (auto* c = dynamic_cast<RVTTableRepAccessibilityCaches*>(held.get())) return c;
    Ref<RVTTableRepAccessibilityCaches> made = RVTTableRepAccessibilityCaches::make();
    __RVAccessibilitySetAssociatedObject(self, &kCaches, made.get());
    return made.get();
}

// A read of a member the engine may not have (a table editor, a text being edited): asked only when answered,
// so its absence is not a validation line.
Ref<OBObject> optionalRead(OBObject* object, const char* key) {
    // The null test comes first, so a caller can hand over the result of an earlier read without
    // checking it, as accessModel does with the canvas.
    return object && obRespondsToSelector(object, obSel(key)) ? rvaxValueForKey(object, key).object() : nullptr;
}

Ref<OBObject> ask(OBObject* self, const char* selector) { return obSend<Ref<OBObject>>(self, obSel(selector)); }

uint16_t headerCount(OBObject* self, const char* selector) {
    Ref<OBObject> model = ask(self, "rvaxTableModel");
    uint16_t n = 0;
    // A true result from the block runner leads to the abort call, a pattern repeated around
    // engine calls in this file. Without a model the count stays 0.
    if (model && __RVAccessibilityPerformSafeBlock([&] { n = obSend<uint16_t>(model.get(), obSel(selector)); })) RVAccessibilityAbort();
    return n;
}
uint64_t rowsCount(OBObject* self) { return obSend<uint64_t>(self, obSel("rvaxRowsCount")); }
uint64_t columnsCount(OBObject* self) { return obSend<uint64_t>(self, obSel("rvaxColumnsCount")); }

// Parent, then the rep and the cell: the element joins the rep's lists.
void detach(Elements& elements) {
    // Both links are cleared before the references are dropped, because a client may still hold an
    // element after it has left the lists. The entries are dereferenced unchecked, so no null or
    // moved-from Ref may be passed in.
    for (const Ref<OBObject>& e : elements) {
        obSend<void>(e.get(), obSel("setParent:"), static_cast<OBObject*>(nullptr));
        obSend<void>(e.get(), obSel("setTableRep:"), static_cast<OBObject*>(nullptr));
    }
    elements.clear();
}

Ref<OBObject> alternateParent(OBObject* self, const char* selector, auto... args) {
    // These selectors are optional. A null result, whether from a missing method or from its
    // answer, makes the callers use the rep itself as parent.
    if (!obRespondsToSelector(self, obSel(selector))) return nullptr;
    return obSend<Ref<OBObject>>(self, obSel(selector), args...);
}

// Algorithms: cells row by row, reused by position; the addressable part of the table only.
const Elements& childrenCells(OBObject* self) {
    RVTTableRepAccessibilityCaches* c = caches(self);
    const uint32_t rows = rvaxAddressableRows(rowsCount(self)), columns = rvaxAddressableColumns(columnsCount(self));
    // Both sizes are compared because the total alone can hide a change: going from 3 rows by 4
    // columns to 4 by 3 keeps 12 cells, but 3 cached rows against 4 forces a rebuild. A table
    // without rows matches the empty lists and builds nothing.
    if (c->cellsByRow.size() == rows && c->cells.size() == size_t(rows) * columns) return c->cells;
    // cells and cellsByRow refer to the same elements. The flat list can be emptied here because
    // the rows, moved into old on the next line, keep the elements alive for reuse.
    c->cells.clear();
    std::deque<Elements> old(std::make_move_iterator(c->cellsByRow.begin()), std::make_move_iterator(c->cellsByRow.end()));
    c->cellsByRow.clear();
    c->cellsByRow.reserve(rows);
    c->cells.reserve(size_t(rows) * columns);
    for (uint32_t r = 0; r < rows; ++r) {
        Elements row;
        row.reserve(columns);
        Elements previous;
        // Old row r feeds new row r, so a reused element keeps its cell ID. From 2 rows by 3
        // columns to 3 by 2, rows 0 and 1 each reuse two elements and give up the third, and row 2
        // finds no old row and gets two new ones.
        if (!old.empty()) {
            previous = std::move(old.front());
            old.pop_front();
        }
        size_t reused = 0;
        for (uint32_t col = 0; col < columns; ++col) {
            const RVTCellID id{uint16_t(r), uint8_t(col), 0};
            Ref<OBObject> element;
            if (reused < previous.size()) {
                element = std::move(previous[reused++]);
                // A reused element should already carry this ID because its position has not
                // changed. A mismatch is reported and the element is used as it is.
                if (!rvaxSameCell(obSend<RVTCellID>(element.get(), obSel("cellID")), id))
                    rvaxCanvasReport("Cell ID of previous cell is invalid");
            } else {
                Ref<OBObject> parent = alternateParent(self, "rvaxAlternateParentForCellID:", id);
                Ref<RVTTableCellAccessibilityElement> made =
                    RVTTableCellAccessibilityElement::makeWithAccessibilityParent(parent ? parent.get() : self);
                made->setTableRep(self);
                made->setCellID(id);
                element = made;
            }
            row.push_back(element);
            c->cells.push_back(std::move(element));
        }
        // The first reused entries have been moved from and are null, so only the tail goes to
        // detach.
        Elements surplus(previous.begin() + long(reused), previous.end());
        detach(surplus);
        c->cellsByRow.push_back(std::move(row));
    }
    // What is left in old are rows past the new last row, and each is detached whole.
    for (Elements& gone : old) detach(gone);
    // The joined list may still refer to detached elements and lack the new ones, so it has to be
    // rebuilt before its next use.
    c->containerElementsValid = false;
    return c->cells;
}

// The result is a reference to the rep's own vector, which lets prepopulated refill it in place.
// An unknown kind gets a shared empty list that belongs to no rep, with known set to false so that
// the caller leaves it alone. A direction other than column counts as row.
Elements& cacheFor(RVTTableRepAccessibilityCaches* c, int64_t kind, int64_t direction, bool* known) {
    static Elements none;
    *known = kind == RVTTableElementKindIndex || kind == RVTTableElementKindColumnOrRow;
    if (!*known) {
        none.clear();
        return none;
    }
    const bool column = direction == RVTTableDirectionColumn;
    if (kind == RVTTableElementKindIndex) return column ? c->columnIndexElements : c->rowIndexElements;
    return column ? c->columnElements : c->rowElements;
}

// Each of the four pairs of kind and direction has its own element class. The index is narrowed to
// 8 bits for a column and 16 for a row, so i must stay below the addressable count that
// prepopulated loops to.
Ref<OBObject> makeColumnOrRowElement(OBObject* self, int64_t kind, int64_t direction, uint32_t i) {
    const char* alternate = kind == RVTTableElementKindIndex ? "rvaxAlternateParentForColumnOrRowIndexElementAtIndex:inDirection:"
                                                             : "rvaxAlternateParentForColumnOrRowElementAtIndex:inDirection:";
    Ref<OBObject> parent = alternateParent(self, alternate, uint64_t(i), direction);
    OBObject* p = parent ? parent.get() : self;
    const bool column = direction == RVTTableDirectionColumn;
    Ref<OBObject> e;
    if (kind == RVTTableElementKindIndex && column) {
        auto made = RVTTableColumnIndexAccessibilityElement::makeWithAccessibilityParent(p);
        made->setColumnIndex(uint8_t(i));
        e = made;
    } else if (kind == RVTTableElementKindIndex) {
        auto made = RVTTableRowIndexAccessibilityElement::makeWithAccessibilityParent(p);
        made->setRowIndex(uint16_t(i));
        e = made;
    } else if (column) {
        auto made = RVTTableColumnAccessibilityElement::makeWithAccessibilityParent(p);
        made->setColumnIndex(uint8_t(i));
        e = made;
    } else {
        auto made = RVTTableRowAccessibilityElement::makeWithAccessibilityParent(p);
        made->setRowIndex(uint16_t(i));
        e = made;
    }
    // The link goes through the selector because e is held as a plain OBObject here, and it is
    // needed in all four cases.
    obSend<void>(e.get(), obSel("setTableRep:"), self);
    // The protocol check runs only with validation on. It reports a mismatch and still returns the
    // element.
    if (RVAccessibilityShouldPerformValidationChecks()) {
        const char* protocol = column ? "RVTTableColumnAccessibilityElement" : "RVTTableRowAccessibilityElement";
        for (const char* p : {"RVTTableChildAccessibilityElement", protocol})
            if (!rvaxConformsToProtocolNamed(e.get(), p))
                rvaxCanvasReport(obStringWithFormat("%@ does not conform to protocol %@.", e->obClass()->name(), std::string(p)));
    }
    return e;
}

// The list's size is the only sign that it is out of date. Going from 5 columns to 3 keeps
// elements 0 to 2 and detaches two; going from 3 to 5 keeps all three and makes 3 and 4. Reuse by
// position means an element's index stays right without being set again.
const Elements& prepopulated(OBObject* self, int64_t kind, int64_t direction, bool* rebuilt) {
    bool known = false;
    Elements& cache = cacheFor(caches(self), kind, direction, &known);
    // For an unknown kind the shared empty list is returned before any count is asked for or
    // anything is filled in.
    if (!known) return cache;
    const uint32_t n = direction == RVTTableDirectionColumn ? rvaxAddressableColumns(columnsCount(self))
                                                            : rvaxAddressableRows(rowsCount(self));
    if (cache.size() == n) return cache;
    Elements old = std::move(cache);
    cache.clear();
    cache.reserve(n);
    size_t reused = 0;
    for (uint32_t i = 0; i < n; ++i)
        cache.push_back(reused < old.size() ? std::move(old[reused++]) : makeColumnOrRowElement(self, kind, direction, i));
    Elements surplus(old.begin() + long(reused), old.end());
    detach(surplus);
    // The flag is raised here but never lowered, so a caller can pass the same variable to several
    // calls and learn whether any of them rebuilt. Callers that don't need it pass null.
    if (rebuilt) *rebuilt = true;
    caches(self)->containerElementsValid = false;
    return cache;
}

bool needsIndexElements(OBObject* self) {
    // The selection is asked about only when the chrome is visible. Both have to hold before index
    // elements are listed or hit.
    return obSend<bool>(self, obSel("rvaxIsChromeVisible")) && obSend<bool>(self, obSel("rvaxIsSelected"));
}

Elements containerElements(OBObject* self, OBSel) {
    const bool indexes = needsIndexElements(self);
    bool rebuilt = false;
    RVTTableRepAccessibilityCaches* c = caches(self);
    if (indexes) {
        prepopulated(self, RVTTableElementKindIndex, RVTTableDirectionColumn, &rebuilt);
        prepopulated(self, RVTTableElementKindIndex, RVTTableDirectionRow, &rebuilt);
    }
    // This call may rebuild the cell grid and clear containerElementsValid, so it has to come
    // before the sizes and the flag are read below.
    const Elements& cells = childrenCells(self);
    // The first row's width stands for the whole table, since childrenCells gives each row the
    // same number of columns.
    const size_t rows = c->cellsByRow.size(), columns = rows ? c->cellsByRow[0].size() : 0;
    // For 2 rows by 3 columns this is 6 without index elements and 6 + 3 + 2 = 11 with them.
    // Comparing it with the list's size also catches the headings appearing or going away, which
    // changes no cache and so leaves the flag set.
    const size_t expected = rows * columns + (indexes ? c->columnIndexElements.size() + c->rowIndexElements.size() : 0);
    if (c->containerElementsValid && !rebuilt && c->containerElements.size() == expected) return c->containerElements;
    Elements& list = c->containerElements;
    list.clear();
    list.reserve(expected);
    // With 2 rows by 3 columns the order is three column indexes, row index 0, cells 0 to 2, row
    // index 1, cells 3 to 5.
    if (indexes) list.insert(list.end(), c->columnIndexElements.begin(), c->columnIndexElements.end());
    for (size_t r = 0; r < rows; ++r) {
        if (indexes && r < c->rowIndexElements.size()) list.push_back(c->rowIndexElements[r]);
        // The flat list is laid out row by row, so row 1 of a table with 3 columns is the slice
        // from 3 up to, but not including, 6.
        list.insert(list.end(), cells.begin() + long(r * columns), cells.begin() + long((r + 1) * columns));
    }
    c->containerElementsValid = true;
    return list;
}

Ref<OBObject> childCell(OBObject* self, OBSel, RVTCellID cell) {
    // The grid is brought up to date before the bounds are tested, so an ID is judged against the
    // table as it is now. An ID outside the grid gives null without a report.
    childrenCells(self);
    const auto& byRow = caches(self)->cellsByRow;
    if (cell.row >= byRow.size() || cell.column >= byRow[cell.row].size()) return nullptr;
    return byRow[cell.row][cell.column];
}

// The selector is unnamed because nothing reads it, so other functions here can call this one
// directly with {}. A function that makes a super call needs its real selector and cannot be
// called that way.
RVTCellRange mergeRange(OBObject* self, OBSel, RVTCellID cell) {
    auto* model = dynamic_cast<RVTTableModel*>(ask(self, "rvaxTableModel").get());
    return RVTTableMergeRangeAtCellID(model, cell);
}

Elements cellsInRange(OBObject* self, OBSel, RVTCellRange range) {
    childrenCells(self);
    const auto& byRow = caches(self)->cellsByRow;
    Elements out;
    // The end is worked out in 32 bits, so 65,000 + 1,000 stays 66,000 and does not wrap at
    // 65,536. The loop also stops at the last cached row, which clips a range that reaches past
    // the table.
    const uint32_t rowEnd = uint32_t(range.origin.row) + range.size.numberOfRows;
    for (uint32_t r = range.origin.row; r < rowEnd && r < byRow.size(); ++r) {
        const uint32_t columnEnd = uint32_t(range.origin.column) + range.size.numberOfColumns;
        for (uint32_t col = range.origin.column; col < columnEnd && col < byRow[r].size(); ++col) {
            const RVTCellID id{uint16_t(r), uint8_t(col), 0};
            const RVTCellRange m = mergeRange(self, {}, id);
            if (!rvaxIsRealMerge(m) || (rvaxSameCell(m.origin, id) && m.size == RVTCellSize{1, 1})) out.push_back(byRow[r][col]);
        }
    }
    return out;
}

// A column is gathered from all rows, while a row is returned as a copy of its cached list. A
// direction other than column is treated as row, and only the matching half of the cell ID is
// used.
Elements cellsInColumnOrRow(OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
    childrenCells(self);
    const auto& byRow = caches(self)->cellsByRow;
    if (direction == RVTTableDirectionColumn) {
        Elements out;
        for (const Elements& row : byRow) {
            // A column index past the end adds nothing and is reported once for each row of the
            // table.
            if (cell.column < row.size()) out.push_back(row[cell.column]);
            else rvaxCanvasReport(obStringWithFormat("Out of bounds column index: %lu; should be less than: %lu.", (unsigned long)cell.column, (unsigned long)row.size()));
        }
        return out;
    }
    if (cell.row >= byRow.size()) {
        rvaxCanvasReport(obStringWithFormat("Out of bounds row index: %lu; should be less than: %lu.", (unsigned long)cell.row, (unsigned long)byRow.size()));
        return {};
    }
    return byRow[cell.row];
}

void accessModel(OBObject* self, OBSel, RVTCellID cell, CellBlock block) {
    Ref<OBObject> canvas = ask(self, "rvaxCanvas");
    // Not every canvas answers accessController. The access is then null and is passed on as it
    // is.
    Ref<OBObject> access = optionalRead(canvas.get(), "accessController");
    OBClass* cellCategory = RVAccessibilitySafeCategoryClassNamed("RVTCellAccessibility");
    OBClass* target = obClassNamed("RVTCell");
    // If either class is absent the block never runs, and nothing tells the caller. A result
    // collected in the block therefore needs a starting value.
    if (!cellCategory || !target || !block) return;
    // The message goes to the class object of RVTCell and not to a cell, with the cell named by
    // its column and row.
    obSend<void>(target, obSel("rvaxAccessModelForCellAtColumnIndex:rowIndex:tableModel:accessController:usingBlock:"), uint64_t(cell.column),
                 uint64_t(cell.row), ask(self, "rvaxTableModel").get(), access.get(), block);
}

std::string columnOrRowName(OBObject* self, OBSel, RVTCellID cell, int64_t direction, int64_t components) {
    Ref<OBObject> model = ask(self, "rvaxTableModel");
    std::string name;
    if (model) {
        const char* selector = direction == RVTTableDirectionColumn ? "columnNameForCellID:cellRangeContainingName:restrictToBodyRange:"
                                                                    : "rowNameForCellID:cellRangeContainingName:restrictToBodyRange:";
        // The engine's call takes a place to put the range that holds the name. It has to be
        // supplied, though only the name is used here.
        RVTCellRange where{};
        if (__RVAccessibilityPerformSafeBlock([&] { name = obSend<std::string>(model.get(), obSel(selector), cell, &where, true); }))
            RVAccessibilityAbort();
    }
    // A missing model leaves name empty, and the formatting still runs, since it also receives the
    // cell, the direction and the wanted components.
    return rvaxColumnOrRowName(name, cell, direction, components);
}

Ref<OBObject> columnOrRowElement(OBObject* self, OBSel, int64_t kind, RVTCellID cell, int64_t direction) {
    // The list is brought up to date before the index is tested, so index elements are made here
    // even while the container does not list them. selectColumnOrRow relies on that.
    const Elements& cache = prepopulated(self, kind, direction, nullptr);
    // Only the half that fits the direction is read. An ID such as {0xFFFF, 2} therefore works for
    // column 2, which is the form selectedColumnsOrRows gives out.
    const size_t index = direction == RVTTableDirectionColumn ? cell.column : cell.row;
    if (index < cache.size()) return cache[index];
    // An unknown kind ends here too, with an empty list and a reported count of 0.
    rvaxCanvasReport(obStringWithFormat("Table column or row %@element at index %lu is out of bounds; number of elements: %lu",
                                        std::string(kind == RVTTableElementKindIndex ? "index " : ""), (unsigned long)index,
                                        (unsigned long)cache.size()));
    return nullptr;
}

// A cell of the column (row) that no merge spanning more than it covers across; the first cell otherwise.
RVTCellID firstNonMergedCell(OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
    const bool column = direction == RVTTableDirectionColumn;
    const uint32_t count = column ? rvaxAddressableRows(rowsCount(self)) : rvaxAddressableColumns(columnsCount(self));
    for (uint32_t i = 0; i < count; ++i) {
        const RVTCellID id = column ? RVTCellID{uint16_t(i), cell.column, 0} : RVTCellID{cell.row, uint8_t(i), 0};
        const RVTCellRange m = mergeRange(self, {}, id);
        // For a column only the merge's width matters. In column 1, a merge over columns 0 and 1
        // in row 0 is passed over and an unmerged row 1 is returned, while a merge one column wide
        // and three rows high is accepted at once.
        if (!rvaxIsRealMerge(m) || (column ? m.size.numberOfColumns : m.size.numberOfRows) == 1) return id;
    }
    return column ? RVTCellID{0, cell.column, 0} : RVTCellID{cell.row, 0, 0};
}

Ref<OBObject> tableSelection(OBObject* self, OBSel) {
    Ref<OBObject> editor = ask(self, "rvaxTableEditor");
    Ref<OBObject> selection;
    if (editor) {
        // With several tables selected no single cell selection is given out, so callers see the
        // same null as when nothing is selected.
        if (obSend<bool>(editor.get(), obSel("rvaxHasMultipleTableInfos"))) return nullptr;
        // The selection is held by the editor's state, two reads away, and either read may come
        // back empty.
        Ref<OBObject> state = rvaxValueForKey(editor.get(), "editingState").object();
        selection = state ? rvaxValueForKey(state.get(), "selection").object() : nullptr;
    } else {
        // Without a table editor (a reading canvas) the rep keeps what is selected itself.
        selection = rvaxValueForKey(self, "editorSelection").object();
    }
    return selection ? rvaxCastAs(selection.get(), "RVTTableSelectionAccessibility") : nullptr;
}

void enumerateSelected(OBObject* self, OBSel, bool empty, bool hidden, CellIDBlock block) {
    Ref<OBObject> selection = tableSelection(self, {});
    // Without a selection or a block nothing is enumerated, and the caller's starting values
    // remain as its result.
    if (!selection || !block) return;
    obSend<void>(selection.get(), obSel("rvaxEnumerateSelectedCellsInTableModel:includeEmptyCells:includeHiddenCells:usingBlock:"),
                 ask(self, "rvaxTableModel").get(), empty, hidden, block);
}

bool childCellIsSelected(OBObject* self, OBSel, RVTCellID cell) {
    bool found = false;
    enumerateSelected(self, {}, true, false, [&](RVTCellID id, bool* stop) {
        // Raising stop together with found ends the enumeration at the first match. Empty cells
        // are included and hidden ones are not, so a hidden cell is reported as not selected.
        if (rvaxSameCell(id, cell)) found = *stop = true;
    });
    return found;
}

Elements selectedCells(OBObject* self, OBSel) {
    Elements out;
    enumerateSelected(self, {}, true, false, [&](RVTCellID id, bool*) {
        // IDs without an element in the grid are dropped. The order is that of the enumeration,
        // and focusedElement takes the first entry.
        if (Ref<OBObject> e = childCell(self, {}, id)) out.push_back(e);
    });
    return out;
}

int64_t selectionType(OBObject* self, RVTCellRange* bounds) {
    Ref<OBObject> selection = tableSelection(self, {});
    // On this path bounds is left untouched, so callers initialise it. The value -1 cannot clash
    // with a real type, because the type below is read as an unsigned 32-bit number and widened.
    if (!selection) return -1;
    Ref<OBObject> region = ask(selection.get(), "rvaxCellRegion");
    *bounds = region ? obSend<RVTCellRange>(region.get(), obSel("rvaxBoundingCellRange")) : RVTInvalidCellRange;
    return obSend<uint32_t>(selection.get(), obSel("rvaxSelectionType"));
}

// Type 2 is answered as columns and type 1 as rows, with the unused half of the origin set to its
// highest value. Columns 2 to 4 give origin {0xFFFF, 2} and size {3, 0}; rows 5 and 6 give {5,
// 0xFF} and {0, 2}. focusedElement tells the two apart by those marks.
RVTCellRange selectedColumnsOrRows(OBObject* self, OBSel) {
    RVTCellRange b{};
    const int64_t type = selectionType(self, &b);
    if (type == 2) return {{0xFFFF, b.origin.column, 0}, {b.size.numberOfColumns, 0}};
    if (type == 1) return {{b.origin.row, 0xFF, 0}, {0, b.size.numberOfRows}};
    return RVTInvalidCellRange;
}

bool columnOrRowIsSelected(OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
    RVTCellRange b{};
    // With no selection the type is -1, which matches neither branch, so b is not compared. With 3
    // columns selected from column 2, columns 2, 3 and 4 answer yes and 5 answers no.
    const int64_t type = selectionType(self, &b);
    if (direction == RVTTableDirectionColumn)
        return type == 2 && cell.column >= b.origin.column && cell.column < uint32_t(b.origin.column) + b.size.numberOfColumns;
    if (direction == RVTTableDirectionRow)
        return type == 1 && cell.row >= b.origin.row && cell.row < uint32_t(b.origin.row) + b.size.numberOfRows;
    return false;
}

// The class is looked up by name, and an instance is made first and then initialised with the
// model and the cell. The result is null when the class is missing, so callers test it before use.
Ref<OBObject> newTableSelection(OBObject* self, RVTCellID cell) {
    OBClass* cls = obClassNamed("RVTTableSelection");
    Ref<OBObject> blank = cls ? cls->makeInstance() : nullptr;
    return blank ? obSend<Ref<OBObject>>(blank.get(), obSel("initWithTableModel:andCellID:"), ask(self, "rvaxTableModel").get(), cell) : nullptr;
}

// Infinity in both coordinates is passed where a selection is set without any touch point.
constexpr GFPoint kNoPoint{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

void selectCell(OBObject* self, OBSel, RVTCellID cell) {
    Ref<OBObject> editor = ask(self, "rvaxTableEditor");
    // The lambda holds the locals and arguments by reference, so it has to finish before this
    // function returns, both when called directly and when handed to the editor.
    std::function<void()> work = [&] {
        if (__RVAccessibilityPerformSafeBlock([&] {
                Ref<OBObject> selection = newTableSelection(self, cell);
                if (!selection) return;
                // With several tables selected this rep is selected on its own first. Until then
                // tableSelection answers null for it.
                if (editor && obSend<bool>(editor.get(), obSel("rvaxHasMultipleTableInfos")))
                    if (Ref<OBObject> icc = ask(self, "rvaxInteractiveCanvasController")) obSend<void>(icc.get(), obSel("rvaxSelectRep:"), self);
                // The hook runs before the new selection is set. The version registered below uses
                // this moment to end any editing in progress.
                if (obRespondsToSelector(self, obSel("rvaxWillSelectCellForID:"))) obSend<void>(self, obSel("rvaxWillSelectCellForID:"), cell);
                obSend<void>(self, obSel("p_setSelection:mode:atPoint:"), selection.get(), int32_t(3), kNoPoint);
            }))
            RVAccessibilityAbort();
    };
    if (editor) obSend<void>(editor.get(), obSel("rvaxPerformBlockAffectingTableSelection:"), work);
    else work();
}

void selectColumnOrRow(OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
    // The selection is made by a tap on the heading, so without visible chrome there is nothing to
    // tap.
    if (!obSend<bool>(self, obSel("rvaxIsChromeVisible"))) return;
    Ref<OBObject> index = columnOrRowElement(self, {}, RVTTableElementKindIndex, cell, direction);
    if (!index) return;
    const GFRect unscaled = obSend<GFRect>(index.get(), obSel("frameInUnscaledCanvas"));
    // An empty frame has no point inside it to tap, so the request is dropped.
    if (unscaled.size.width <= 0 || unscaled.size.height <= 0) return;
    // A frame that starts at x 100 and is 40 wide is tapped at x 120.
    const GFPoint centre{unscaled.origin.x + unscaled.size.width / 2, unscaled.origin.y + unscaled.size.height / 2};
    if (__RVAccessibilityPerformSafeBlock([&] {
            // The tap handler takes the rep's natural coordinates, so the centre is converted from
            // the unscaled canvas first.
            const GFPoint natural = obSend<GFPoint>(self, obSel("convertNaturalPointFromUnscaledCanvas:"), centre);
            obSend<bool>(self, obSel("handleSingleTapAtPoint:"), natural);
        }))
        RVAccessibilityAbort();
}

void endEditingCurrentCell(OBObject* self, OBSel) {
    const RVTCellID editing = obSend<RVTCellID>(self, obSel("rvaxEditingCellID"));
    // Both halves at their highest value mean that no cell is being edited, and there is nothing
    // to end.
    if (editing.row == 0xFFFF && editing.column == 0xFF) return;
    Ref<OBObject> editor = ask(self, "rvaxContainedTextEditor");
    if (__RVAccessibilityPerformSafeBlock([&] {
            // The contained text editor is asked first. The rep's own endEditingCell is the
            // fallback, and if it is absent too the call does nothing.
            if (editor) obSend<void>(editor.get(), obSel("endEditing"));
            else if (obRespondsToSelector(self, obSel("endEditingCell"))) obSend<void>(self, obSel("endEditingCell"));
        }))
        RVAccessibilityAbort();
}

// The block gets the centre of the cell's frame in unscaled canvas coordinates and runs inside the
// guarded call, so the caller need not wrap its own engine calls.
void performGesture(OBObject* self, OBSel, RVTCellID cell, std::function<void(GFPoint)> block) {
    Ref<OBObject> layout = ask(self, "rvaxTableLayout");
    if (!layout || !block) return;
    const GFRect frame = RVTLayoutGetCanvasFrameForRange(dynamic_cast<RVTTableLayout*>(layout.get()), rvaxOneCellRange(cell));
    // A null frame means the layout has no place for the cell, and the gesture is left out.
    if (GFRectIsNull(frame)) return;
    if (__RVAccessibilityPerformSafeBlock([&] { block({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2}); }))
        RVAccessibilityAbort();
}

void beginEditing(OBObject* self, OBSel, RVTCellID cell, int64_t mode) {
    // An edit in progress is ended first, so that two cells are not edited at once.
    endEditingCurrentCell(self, {});
    OBClass* configurationCategory = RVAccessibilitySafeCategoryClassNamed("RVTConfigurationAccessibility");
    OBClass* configurationClass = obClassNamed("RVTConfiguration");
    Ref<OBObject> configuration = configurationCategory && configurationClass
                                      ? obSend<Ref<OBObject>>(configurationClass, obSel("rvaxSharedTableConfiguration"))
                                      : nullptr;
    // Where the configuration supports contained text editing, the edit is started by direct
    // calls. In all other cases, also when the configuration cannot be had, a double tap on the
    // cell does it.
    if (configuration && obSend<bool>(configuration.get(), obSel("rvaxSupportsContainedTextEditing"))) {
        if (__RVAccessibilityPerformSafeBlock([&] {
                obSend<bool>(self, obSel("beginTextEditingAtCellID:"), cell);
                // The editor is asked for after editing has begun, and without one the step that
                // sets the text selection is left out.
                if (Ref<OBObject> editor = ask(self, "rvaxContainedTextEditor")) {
                    Ref<OBObject> text = ask(self, "rvaxContainedTextEditingRep");
                    Ref<OBObject> storage = text ? ask(text.get(), "rvaxStorage") : nullptr;
                    // Mode 1 selects the whole text: "Total" has length 5 and gives the range {0,
                    // 5}. Another mode, or missing storage, gives {0, 0}, which puts the insertion
                    // point at the start.
                    const uint64_t length = mode == 1 && storage ? rvaxUnsignedIntegerValueForKey(storage.get(), "length") : 0;
                    OBClass* selectionClass = obClassNamed("RVWPSelection");
                    Ref<OBObject> blank = selectionClass ? selectionClass->makeInstance() : nullptr;
                    if (blank) obSend<void>(editor.get(), obSel("setSelection:"), obSend<Ref<OBObject>>(blank.get(), obSel("initWithRange:"), OBRange{0, length}));
                }
                // The table's own selection is moved to the cell last, once the text selection has
                // been set.
                if (Ref<OBObject> selection = newTableSelection(self, cell))
                    obSend<void>(self, obSel("p_setSelection:mode:atPoint:"), selection.get(), int32_t(6), kNoPoint);
            }))
            RVAccessibilityAbort();
        return;
    }
    performGesture(self, {}, cell, [self](GFPoint point) {
        obSend<bool>(self, obSel("handleDoubleTapAtPoint:"), obSend<GFPoint>(self, obSel("convertNaturalPointFromUnscaledCanvas:"), point));
    });
}

std::string label(OBObject* self, OBSel) {
    // These are the table's full counts and not the addressable ones used for elements, so the
    // spoken numbers hold even where some cells have no element.
    const uint64_t rows = rowsCount(self), columns = columnsCount(self);
    std::string name = rvaxBoundedSpokenText(obSend<std::string>(self, obSel("rvaxTableName")));
    // A table without a name is announced by the localized word for a table.
    if (name.empty()) name = RVAccessibilityLocalizedString("table");
    auto phrase = [](const char* singular, const char* plural, uint64_t n) {
        // Exactly 1 takes the singular phrase; 0 takes the plural along with the larger numbers.
        return obStringWithFormat(RVAccessibilityLocalizedString(n == 1 ? singular : plural), RVAccessibilityLocalizedUnsignedInteger(n));
    };
    return rvaxJoined({obSend<std::string>(self, obSel("rvaxLockedLabel")), name, phrase("row.count.singular", "row.count.plural", rows),
                       phrase("column.count.singular", "column.count.plural", columns)});
}

Ref<OBObject> hitTest(OBObject* self, OBSel, GFPoint point, OBObject*) {
    const RVTCellID hit = obSend<RVTCellID>(self, obSel("rvaxCellIDForCanvasPoint:"), point);
    if (needsIndexElements(self)) {
        // A point on a heading fills only one half of the ID: {3, 0xFF} gives the index element of
        // row 3, and {0xFFFF, 2} that of column 2. The check against the count keeps
        // columnOrRowElement from reporting an index past the end.
        if (hit.row != 0xFFFF && hit.column == 0xFF && hit.row < rowsCount(self))
            if (Ref<OBObject> e = columnOrRowElement(self, {}, RVTTableElementKindIndex, hit, RVTTableDirectionRow)) return e;
        if (hit.row == 0xFFFF && hit.column != 0xFF && hit.column < columnsCount(self))
            if (Ref<OBObject> e = columnOrRowElement(self, {}, RVTTableElementKindIndex, hit, RVTTableDirectionColumn)) return e;
    }
    // Past the headings the closest cell is taken, so a point that falls in no cell can still lead
    // to one.
    const RVTCellID closest = obSend<RVTCellID>(self, obSel("rvaxClosestCellIDForCanvasPoint:"), point);
    // In the cell being edited the text rep takes the touch, so the text can be explored. If there
    // is no such rep the cell's element answers.
    if (rvaxSameCell(closest, obSend<RVTCellID>(self, obSel("rvaxEditingCellID"))))
        if (Ref<OBObject> text = ask(self, "rvaxContainedTextEditingRep")) return text;
    return childCell(self, {}, closest);
}

// The candidates run from the most specific: the first selected column's or row's index element,
// the selection's anchor cell, the first selected cell, and last the answer from below, with the
// rep itself as fallback.
Ref<OBObject> focusedElement(OBObject* self, OBSel sel) {
    const RVTCellRange s = selectedColumnsOrRows(self, {});
    if (s.origin.column != 0xFF) {
        if (Ref<OBObject> e = columnOrRowElement(self, {}, RVTTableElementKindIndex, s.origin, RVTTableDirectionColumn)) return e;
    } else if (s.origin.row != 0xFFFF) {
        // The column half is set to 0xFF to mark a row heading, though for this direction only the
        // row half is read.
        if (Ref<OBObject> e = columnOrRowElement(self, {}, RVTTableElementKindIndex, {s.origin.row, 0xFF, 0}, RVTTableDirectionRow)) return e;
    }
    if (Ref<OBObject> anchor = ask(self, "rvaxSelectionAnchorCellElement")) return anchor;
    const Elements selected = selectedCells(self, {});
    if (!selected.empty()) return selected.front();
    return RVAccessibilitySuperOr<Ref<OBObject>>(Ref<OBObject>(self), category, self, sel);
}

void cleanupChildren(OBObject* self, OBSel) {
    RVTTableRepAccessibilityCaches* c = caches(self);
    detach(c->cells);
    detach(c->columnIndexElements);
    detach(c->rowIndexElements);
    detach(c->columnElements);
    detach(c->rowElements);
    // The rows hold the elements that were detached through cells, so here they are only let go.
    // The emptied cells list no longer matches rows times columns, so for a table with cells the
    // next use of childrenCells builds new elements.
    for (Elements& row : c->cellsByRow) row.clear();
    c->containerElementsValid = false;
    // The joined list is not emptied in this function. The hook registered below does that, so one
    // that replaces it has to drop those references too.
    if (obRespondsToSelector(self, obSel("rvaxDidCleanupChildren"))) obSend<void>(self, obSel("rvaxDidCleanupChildren"));
}

// The screen reader's tree: the cached list, refreshed when it changed.
OBArray loadChildren(OBObject* self, OBSel, OBArray collection) {
    return rvaxAdoptChildren(self, containerElements(self, {}), std::move(collection), false);
}

void updateFromLayout(OBObject* self, OBSel sel) {
    // The layout is applied first, so that the counts read afterwards are those of the updated
    // table.
    RVAccessibilitySuper<void>(category, self, sel);
    // Size and flag are noted before containerElements is called, because that call brings both up
    // to date and the old state would be lost.
    const size_t before = caches(self)->containerElements.size();
    const bool wasValid = caches(self)->containerElementsValid;
    const Elements& now = containerElements(self, {});
    if (!wasValid || now.size() != before) rvaxInvalidateChildrenImmediately(self);
}

void updateChildrenFromLayout(OBObject* self, OBSel sel) {
    // When nobody handles the hook the super call is all that is needed, and the two reads of the
    // text rep are saved.
    if (!obRespondsToSelector(self, obSel("rvaxDidBeginEditingTextInCellWithContainedTextEditingRep:"))) {
        RVAccessibilitySuper<void>(category, self, sel);
        return;
    }
    // Holding the earlier rep in a Ref keeps its address from being used again during the update,
    // so the comparison below cannot mistake a new rep for the old one.
    Ref<OBObject> before = ask(self, "rvaxContainedTextEditingRep");
    RVAccessibilitySuper<void>(category, self, sel);
    Ref<OBObject> after = ask(self, "rvaxContainedTextEditingRep");
    // The hook fires when a text rep has appeared or been exchanged. An unchanged rep, or one that
    // has gone away, triggers nothing.
    if (after && after != before) obSend<void>(self, obSel("rvaxDidBeginEditingTextInCellWithContainedTextEditingRep:"), after.get());
}

}  // namespace

void obRegisterRVTTableRepAccessibility(OBRegistry& r);
OB_REGISTERS_FN(obRegisterRVTTableRepAccessibility);

void obRegisterRVTTableRepAccessibility(OBRegistry& r) {
    // The rep category named as the parent below is registered first, since this one builds on it.
    obRegisterRVDRepAccessibility(r);
    // These methods may be absent, so the code asks whether the rep responds before it sends one.
    // Two of them, rvaxWillSelectCellForID: and rvaxDidCleanupChildren, get an implementation
    // further down.
    r.protocol("RVTTableRepAccessibilityExtras")
        .optional<Ref<OBObject>(RVTCellID)>("rvaxAlternateParentForCellID:")
        .optional<Ref<OBObject>(uint64_t, int64_t)>("rvaxAlternateParentForColumnOrRowElementAtIndex:inDirection:")
        .optional<Ref<OBObject>(uint64_t, int64_t)>("rvaxAlternateParentForColumnOrRowIndexElementAtIndex:inDirection:")
        .optional<void(RVTCellID)>("rvaxWillSelectCellForID:")
        .optional<void()>("rvaxDidCleanupChildren")
        .optional<void(OBObject*)>("rvaxDidBeginEditingTextInCellWithContainedTextEditingRep:")
        .optional<void(OBObject*)>("rvaxHandleShowPopupMenuForCellWithModel:");
    RVAccessibilitySafeCategoryDefinition d("RVTTableRepAccessibility", "RVTTableRep", "RVDRepAccessibility");
    d.adopts("RVTTableRepAccessibilityExtras");
    // The model.
    d.method("rvaxTableModel", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "tableModel").object(); })
        .method("rvaxTableLayout", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "tableLayout").object(); })
        .method("rvaxTableChrome", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "tableChrome").object(); })
        .method("rvaxTableEditor", +[](OBObject* self, OBSel) {
            // A reading canvas may have no such member, and the optional read then gives null
            // without a validation report.
            Ref<OBObject> editor = optionalRead(self, "tableEditor");
            return editor ? rvaxCastAs(editor.get(), "RVTTableEditorAccessibility") : nullptr;
        })
        .method("rvaxTableName", +[](OBObject* self, OBSel) {
            Ref<OBObject> model = ask(self, "rvaxTableModel");
            // Without a model the name is empty. The two counts below likewise become 0, which
            // leads to empty element lists.
            return model ? rvaxBoundedSpokenText(rvaxValueForKey(model.get(), "tableName").stringValue()) : std::string();
        })
        .method("rvaxColumnsCount", +[](OBObject* self, OBSel) {
            Ref<OBObject> model = ask(self, "rvaxTableModel");
            return model ? rvaxValueForKey(model.get(), "numberOfColumns").unsignedLongLongValue() : uint64_t(0);
        })
        .method("rvaxRowsCount", +[](OBObject* self, OBSel) {
            Ref<OBObject> model = ask(self, "rvaxTableModel");
            return model ? rvaxValueForKey(model.get(), "numberOfRows").unsignedLongLongValue() : uint64_t(0);
        })
        .method("rvaxIsChromeVisible", +[](OBObject* self, OBSel) {
            return RVTLayoutGetTabsVisible(dynamic_cast<RVTTableLayout*>(ask(self, "rvaxTableLayout").get()));
        })
        .method("rvaxEditingMode", +[](OBObject* self, OBSel) {
            Ref<OBObject> editor = ask(self, "rvaxTableEditor");
            // Without a table editor the mode reads as 0.
            return editor ? obSend<int64_t>(editor.get(), obSel("rvaxEditingMode")) : int64_t(0);
        })
        .method("rvaxEditingCellID", +[](OBObject* self, OBSel) {
            // The invalid ID stays in place when there is no table info. endEditingCurrentCell
            // takes that as its sign that nothing is being edited.
            RVTCellID id = RVTInvalidCellID;
            Ref<OBObject> info = rvaxValueForKey(self, "tableInfo").object();
            if (info && __RVAccessibilityPerformSafeBlock([&] { id = obSend<RVTCellID>(info.get(), obSel("editingCellID")); }))
                RVAccessibilityAbort();
            return id;
        })
        .method("rvaxNumberOfHeaderColumns", +[](OBObject* self, OBSel) { return headerCount(self, "numberOfHeaderColumns"); })
        .method("rvaxNumberOfHeaderRows", +[](OBObject* self, OBSel) { return headerCount(self, "numberOfHeaderRows"); })
        .method("rvaxContainedTextEditingRep", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = optionalRead(self, "containedTextEditingRep");
            return rep ? rvaxCastAs(rep.get(), "RVWPRepAccessibility") : nullptr;
        })
        .method("rvaxContainedTextEditor", +[](OBObject* self, OBSel) {
            // The contained text editor is reached through the master layout and not through the
            // rep, so a missing master layout also gives null.
            Ref<OBObject> master = rvaxValueForKey(self, "masterLayout").object();
            Ref<OBObject> editor = master ? rvaxValueForKey(master.get(), "containedTextEditor").object() : nullptr;
            return editor ? rvaxCastAs(editor.get(), "RVTTableCellTextEditingControllerAccessibility") : nullptr;
        })
        .method("rvaxControlCellEditor", +[](OBObject* self, OBSel) {
            OBClass* cls = obClassNamed("RVTTableControlCellEditor");
            Ref<OBObject> icc = ask(self, "rvaxInteractiveCanvasController");
            Ref<OBObject> editor;
            // The class method is called only when both the editor class and the canvas controller
            // are at hand. Otherwise editor stays null, and the checkbox toggle then does nothing.
            if (cls && icc && __RVAccessibilityPerformSafeBlock([&] { editor = obSend<Ref<OBObject>>(cls, obSel("controlCellEditorForICC:"), icc.get()); }))
                RVAccessibilityAbort();
            return editor ? rvaxCastAs(editor.get(), "RVTTableControlCellEditorAccessibility") : nullptr;
        })
        .method("rvaxSelectionRegion", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "selectionRegion", "RVTCellRegionAccessibility"); })
        .method("rvaxTableSelection", &tableSelection);
    // Cells.
    d.method("rvaxChildrenCells", +[](OBObject* self, OBSel) { return childrenCells(self); })
        .method("_rvaxEnsureChildrenCellsAreLoaded", +[](OBObject* self, OBSel) { childrenCells(self); })
        .method("_rvaxTwoDimensionalChildrenCellsCount", +[](OBObject* self, OBSel) { return uint64_t(caches(self)->cellsByRow.size()); })
        .method("rvaxChildCellForCellID:", &childCell)
        .method("rvaxChildrenCellsInRange:", &cellsInRange)
        .method("rvaxChildrenCellsInColumnOrRowForCellID:inDirection:", &cellsInColumnOrRow)
        .method("rvaxMergeRangeForCellID:", &mergeRange)
        .method("rvaxStringForCellID:", +[](OBObject* self, OBSel, RVTCellID cell) {
            auto* model = dynamic_cast<RVTTableModel*>(ask(self, "rvaxTableModel").get());
            return model ? rvaxBoundedSpokenText(RVTTableStringForCellAtCellID(model, cell, nullptr)) : std::string();
        })
        .method("rvaxAccessModelForCellID:usingBlock:", &accessModel)
        .method("rvaxControlKindForCellID:", +[](OBObject* self, OBSel, RVTCellID cell) {
            int64_t kind = 0;
            // The block writes to a local by reference and the value is read right after the call,
            // so the block has to run before accessModel returns. If it never runs the kind stays
            // 0.
            accessModel(self, {}, cell, [&](OBObject*, int64_t k) { kind = k; });
            return kind;
        })
        .method("rvaxToggleValueOfCheckboxInCellWithModel:", +[](OBObject* self, OBSel, OBObject* cell) {
            Ref<OBObject> editor = ask(self, "rvaxControlCellEditor");
            if (editor && __RVAccessibilityPerformSafeBlock([&] { obSend<void>(editor.get(), obSel("p_toggleCheckbox:"), cell); }))
                RVAccessibilityAbort();
        })
        .method("rvaxShowPopupMenuForMultipleChoiceCellWithModel:", +[](OBObject* self, OBSel, OBObject* cell) {
            // Showing the menu is left to the optional hook. Where no one implements it, the
            // request ends in a report.
            if (obRespondsToSelector(self, obSel("rvaxHandleShowPopupMenuForCellWithModel:")))
                obSend<void>(self, obSel("rvaxHandleShowPopupMenuForCellWithModel:"), cell);
            else
                rvaxCanvasReport("Attempting to show popup menu for multiple choice cell on a platform that can't handle that yet.");
        });
    // Columns and rows.
    d.method("rvaxColumnElements", +[](OBObject* self, OBSel) { return prepopulated(self, 1, RVTTableDirectionColumn, nullptr); })
        .method("rvaxRowElements", +[](OBObject* self, OBSel) { return prepopulated(self, 1, RVTTableDirectionRow, nullptr); })
        .method("rvaxColumnIndexElements", +[](OBObject* self, OBSel) { return prepopulated(self, 0, RVTTableDirectionColumn, nullptr); })
        .method("rvaxRowIndexElements", +[](OBObject* self, OBSel) { return prepopulated(self, 0, RVTTableDirectionRow, nullptr); })
        .method("rvaxColumnOrRowElementForCellID:inDirection:", +[](OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
            return columnOrRowElement(self, {}, RVTTableElementKindColumnOrRow, cell, direction);
        })
        .method("rvaxColumnOrRowIndexElementForCellID:inDirection:", +[](OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
            return columnOrRowElement(self, {}, RVTTableElementKindIndex, cell, direction);
        })
        .method("_rvaxColumnOrRowElementWithKind:forCellID:inDirection:", &columnOrRowElement)
        .method("rvaxColumnOrRowNameForCellID:inDirection:withComponents:", &columnOrRowName)
        .method("rvaxColumnOrRowIndexDescriptionForCellID:inDirection:",
                +[](OBObject*, OBSel, RVTCellID cell, int64_t direction) { return rvaxIndexDescription(cell, direction); })
        .method("rvaxColumnOrRowFullIndexDescriptionForCellID:inDirection:",
                +[](OBObject*, OBSel, RVTCellID cell, int64_t direction) { return rvaxFullIndexDescription(cell, direction); })
        .method("rvaxCoordinatesOfFirstNonMergedCellInColumnOrRowForCellID:inDirection:", &firstNonMergedCell)
        .method("rvaxMoveToColumnOrRowForCellID:inDirection:", +[](OBObject* self, OBSel, RVTCellID cell, int64_t direction) {
            // Moving is done by announcing a layout change with the index element as its argument.
            // An index out of range gives no element, and nothing is posted.
            if (Ref<OBObject> e = columnOrRowElement(self, {}, RVTTableElementKindIndex, cell, direction))
                RVAccessibilityPostLayoutChangedNotification(e.get());
        });
    // Geometry.
    d.method("rvaxCellIDForCanvasPoint:", +[](OBObject* self, OBSel, GFPoint p) {
         return RVTTableRepGetCellIDForCanvasPoint(dynamic_cast<RVTTableRep*>(self), p);
     })
        .method("rvaxClosestCellIDForCanvasPoint:", +[](OBObject* self, OBSel, GFPoint p) {
            return RVTTableRepGetClosestCellIDForCanvasPoint(dynamic_cast<RVTTableRep*>(self), p);
        })
        .method("rvaxUnscaledCanvasFrameForCellRange:", +[](OBObject* self, OBSel, RVTCellRange range) {
            const GFRect f = RVTLayoutGetCanvasFrameForRange(dynamic_cast<RVTTableLayout*>(rvaxValueForKey(self, "tableLayout").object().get()), range);
            // A null rectangle becomes one of zero origin and size, so callers get plain numbers
            // to calculate with.
            return GFRectIsNull(f) ? GFRect{} : f;
        })
        .method("rvaxDeviceBoundsForCellRange:", +[](OBObject* self, OBSel, RVTCellRange range) {
            GFRect f{};
            if (__RVAccessibilityPerformSafeBlock([&] { f = obSend<GFRect>(self, obSel("deviceBoundsForCellRange:"), range); }))
                RVAccessibilityAbort();
            return GFRectIsNull(f) ? GFRect{} : f;
        })
        .method("rvaxConvertDeviceRectToUnscaledCanvas:", +[](OBObject* self, OBSel, GFRect rect) {
            Ref<OBObject> icc = ask(self, "rvaxInteractiveCanvasController");
            // Without a canvas controller the rectangle comes back unconverted.
            return icc ? obSend<GFRect>(icc.get(), obSel("rvaxConvertBoundsToUnscaledRect:"), rect) : rect;
        })
        .method("rvaxConvertBoundsToTableLayoutUnscaledRect:", +[](OBObject* self, OBSel, GFRect rect) {
            Ref<OBObject> canvas = rvaxValueForKey(self, "canvas").object();
            const double scale = canvas ? rvaxDoubleValueForKey(canvas.get(), "viewScale") : 1;
            // Written this way the test also catches a scale that is not a number, along with zero
            // and negative ones, and the rectangle is returned unchanged instead of being divided
            // by it.
            if (!(scale > 0)) return rect;
            // At a view scale of 2, a rectangle at (100, 40) measuring 60 by 20 becomes one at
            // (50, 20) measuring 30 by 10.
            return GFRect{{rect.origin.x / scale, rect.origin.y / scale}, {rect.size.width / scale, rect.size.height / scale}};
        });
    // Selection.
    d.method("rvaxSelectionAnchorCellElement", +[](OBObject* self, OBSel) {
         Ref<OBObject> selection = tableSelection(self, {});
         // No selection and a selection without an anchor both end as an invalid ID, for which no
         // cell is looked up.
         const RVTCellID anchor = selection ? obSend<RVTCellID>(selection.get(), obSel("rvaxAnchorCellID")) : RVTInvalidCellID;
         return RVTCellIDIsValid(anchor) ? childCell(self, {}, anchor) : nullptr;
     })
        .method("rvaxSelectedCells", &selectedCells)
        .method("rvaxChildCellIsSelectedAtCellID:", &childCellIsSelected)
        .method("rvaxEnumerateSelectedCellsIncludingEmptyCells:includeHiddenCells:usingBlock:", &enumerateSelected)
        .method("rvaxRangeOfSelectedColumnsOrRows", &selectedColumnsOrRows)
        .method("rvaxColumnOrRowIsSelectedAtCellID:inDirection:", &columnOrRowIsSelected)
        .method("rvaxSelectCellForID:", &selectCell)
        .method("rvaxSelectColumnOrRowForCellID:inDirection:", &selectColumnOrRow);
    // Editing.
    d.method("rvaxBeginEditingCellForID:editingSelection:", &beginEditing)
        .method("rvaxEndEditingCurrentEditingCell", &endEditingCurrentCell)
        .method("_rvaxPerformGestureOnCellForID:withSafeBlock:", &performGesture);
    // The platform's questions and the hooks.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
            // The touch container bit is added to the traits from below, which count as 0 when
            // there are none.
            return RVAccessibilitySuperOr<uint64_t>(0, category, self, sel) | RVAccessibilityTraitTouchContainer;
        })
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("rvaxLabel")); })
        .method("rvaxLabel", &label)
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("table"); })
        .method("accessibilityContainerElements", &containerElements)
        .method("_accessibilityHitTest:withEvent:", &hitTest)
        .method("rvaxFocusedElement", &focusedElement)
        .method("_rvaxNeedsColumnAndRowIndexElements", +[](OBObject* self, OBSel) { return needsIndexElements(self); })
        .method("rvaxEnsureChildrenAreLoaded", +[](OBObject* self, OBSel) { containerElements(self, {}); })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("updateFromLayout", &updateFromLayout)
        .method("updateChildrenFromLayout", &updateChildrenFromLayout)
        .method("rvaxPerformCleanupTasksPriorToRemovalFromCanvas", +[](OBObject* self, OBSel sel) {
            // The block may run after this method has returned, so it holds a reference that keeps
            // the rep alive until the children are detached.
            Ref<OBObject> rep(self);
            RVAccessibilityPerformBlockOnMainThread([rep] { obSend<void>(rep.get(), obSel("_rvaxCleanupChildren")); });
            // The method below is called only if there is one, since the parent category need not
            // define it.
            if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
        })
        .method("_rvaxCleanupChildren", &cleanupChildren)
        .method("rvaxWillSelectCellForID:", +[](OBObject* self, OBSel, RVTCellID) {
            // Ending the edit through the canvas controller happens before selectCell sets the new
            // selection, so the old edit is closed first.
            if (Ref<OBObject> icc = ask(self, "rvaxInteractiveCanvasController")) rvaxSafeSend(icc.get(), "endEditing");
        })
        .method("rvaxDidCleanupChildren", +[](OBObject* self, OBSel) {
            // Emptying the joined list lets go of the last references this rep's lists hold to the
            // detached elements.
            caches(self)->containerElements.clear();
            caches(self)->containerElementsValid = false;
        })
        .method("rvaxHeaderElementsCache", +[](OBObject* self, OBSel) { return caches(self)->headerElements; })
        .method("rvaxAddHeaderElement:", +[](OBObject* self, OBSel, OBObject* e) { caches(self)->headerElements.emplace_back(e); });
    // The methods above read this pointer when they run and not when they are registered, so
    // setting it last is early enough.
    category = d.categoryClass();
}
