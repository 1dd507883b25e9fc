/*
 * Reads one table cell by diverting its content into a scratch storage shared by the document,
 * then turns that text into a cell of the enclosing table. The start sets the diversion and starts
 * a body reader; the end finishes that reader, copies the scratch text, asks the table for a place
 * and writes value, style and merge there. Last it empties the scratch storage and restores the
 * entry's own, so the next cell starts with nothing in it.
 */
#include "PFXTableCell.h"

#include "app/import/css/PFSMargins.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/drawables/PFXTable.h"
#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXColumnStyle.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXMargins.h"
#include "app/textbook/model/HXTableInfo.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"

#include <cmath>

OB_REGISTERS(PFXTableCell);

namespace {

using Grid = PFXTableSpanGrid;

// The cell's style as its CSS says it, with the edges it keeps.
RVTCellStyle cellStyle(const PFXHtmlStackEntry* entry, const PFSPropertySet* set, PFXHtmlReaderState* state,
                       const Grid::Borders& kept) {
    RVTCellStyle style;
    auto edge = [](const Ref<RVDStroke>& stroke) { return stroke ? RVTCellStroke::said(stroke) : RVTCellStroke(); };
    // Left and top are written as said even when there is no stroke, while right and bottom
    // without one stay unsaid.
    style.strokes[RVTCellEdgeLeft] = RVTCellStroke::said(kept.left);
    style.strokes[RVTCellEdgeTop] = RVTCellStroke::said(kept.top);
    style.strokes[RVTCellEdgeRight] = edge(kept.right);
    style.strokes[RVTCellEdgeBottom] = edge(kept.bottom);
    // Without CSS the cell has its strokes and otherwise the defaults of a new style.
    if (!set) return style;
    style.fill = PFXGraphicStyle::mapCssBackgroundFromStyleProperties_contentState(set, state).fill;
    PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    double left = PFSMargins::kNotGiven, top = PFSMargins::kNotGiven, right = PFSMargins::kNotGiven,
           bottom = PFSMargins::kNotGiven;
    PFSMargins::mapMarginStyleProperty(*set, PFXMargins::paddingPropertyNames(), &left, &top, &right, &bottom,
                                       media ? media->parentFontSize() : 12, media ? media->blockWidth() : 0);
    // A side that is not given, or whose length is not finite, gets no padding, so the marker
    // value never reaches the style.
    auto given = [](double v) { return v == PFSMargins::kNotGiven || !std::isfinite(v) ? 0.0 : v; };
    style.padding = {given(left), given(top), given(right), given(bottom)};
    const std::string whiteSpace = PFXTable::lastTextOfProperty(entry, "white-space");
    // Wrapping is the normal case: only these two values turn it off, and a cell that says nothing
    // about white space wraps.
    style.wraps = whiteSpace != "pre" && whiteSpace != "nowrap";
    style.verticalAlignment = int32_t(PFXColumnStyle::mapVerticalAlignmentWithPropertySet(set));
    return style;
}

// The spanned cells but the first hold nothing.
void mergeCells(RVTTableModel* model, const Grid::Placed& cell) {
    // A cell of one row and one column has nothing to merge. A 2 by 2 cell at row 1, column 0
    // clears row 1, column 1 and both cells of row 2.
    if (cell.columns < 2 && cell.rows < 2) return;
    model->mergeRange({cell.address, {cell.columns, cell.rows}});
    for (uint32_t r = cell.address.row; r < uint32_t(cell.address.row) + cell.rows; ++r)
        for (uint32_t c = cell.address.column; c < uint32_t(cell.address.column) + cell.columns; ++c)
            if (r != cell.address.row || c != cell.address.column)
                model->setCell_atCellID(RVTCell(), RVUColumnRowCoordinate::make(uint16_t(r), uint8_t(c)));
}

}  // namespace

Ref<RVDStroke> PFXTableCell::mapStrokeProperty_propertySet_readerState(const char* property, const PFSPropertySet* set,
                                                                       PFXHtmlReaderState* state) {
    if (!set) return nullptr;
    // A side the CSS leaves unsaid takes the `border` shorthand.
    const char* said = set->valueForProperty(property) ? property : set->valueForProperty("border") ? "border" : nullptr;
    if (!said) return nullptr;
    Ref<RVDStroke> stroke = PFXGraphicStyle::mapCssStroke_fromStyleProperties_contentState(said, set, state);
    return stroke && !stroke->isNullStroke() ? stroke : nullptr;
}

bool PFXTableCell::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    // The test comes before any change, so a cell outside a table leaves flag and storage
    // untouched.
    if (!media || !document || !PFXTable::tableReaderForState(html)) return false;
    html->setInTable(true);
    // From here the content goes to the scratch storage instead of the storage around the table,
    // until the end puts the original back.
    media->setOverriddenStorage(Ref<RVWPStorage>(document->temporaryTableCellStorage()));
    OBClass* body = html->textBodyClass();
    // If the state names no text body class, there is no body reader and the cell is still placed
    // at the end.
    _bodyMapper = body ? PFXClassMapDelegatingReader::readerOfClassNamed(body->name().c_str()) : nullptr;
    if (_bodyMapper) _bodyMapper->mapStartElementWithState(state);
    return true;
}

void PFXTableCell::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    PFXTable* table = PFXTable::tableReaderForState(html);
    // The body reader has to end while the diversion is in place and before the copy is taken, so
    // that what it writes at its end still lands in this cell.
    if (_bodyMapper) _bodyMapper->mapEndElementWithState(state);
    _bodyMapper = nullptr;
    RVWPStorage* scratch = document ? document->scratchStorageIfMade() : nullptr;
    if (!media || !table || !table->tableInfo() || !scratch) return;
    // The cell needs a copy of its own, because the scratch storage is emptied below and filled
    // again by the next cell.
    Ref<RVWPStorage> copy = scratch->newSubstorageWithRange_storageContext_objectsContext_flags(
        scratch->range(), document->objectContext(), document->objectContext(), 0);
    const uint32_t columnSpan = Grid::columnSpanFromAttribute(entry->xmlValueForAttribute("colspan"));
    const uint32_t rowSpan = Grid::rowSpanFromAttribute(entry->xmlValueForAttribute("rowspan"));
    if (std::optional<Grid::Placed> placed = table->addCellWithSize(columnSpan, rowSpan)) {
        // A span of 3 rows starting at row 2 needs 5 rows, even if the markup never opens the last
        // ones. They must exist before the merge addresses them.
        if (placed->rows > 1) table->ensureMinimumNumberOfRows(uint32_t(placed->address.row) + placed->rows);
        const RVUColumnRowCoordinate at = RVUColumnRowCoordinate::fromCellID(placed->address);
        RVTCell cell;
        cell.setRichTextPayload(copy);
        // The id joins the table's id with the cell's row and column, both counted from 0: an id
        // of t1 gives t1-2-0 for the first cell of the third row.
        html->setUniqueIdForTableCellStorage_withInfoId(
            Ref<OBObject>(copy), obStringWithFormat("%s-%lu-%lu", html->uniqueIdForInfo(table->tableInfo()),
                                                    static_cast<unsigned long>(at.row()),
                                                    static_cast<unsigned long>(at.column())));
        html->setCfiPathForInfo_fromStackEntry(Ref<OBObject>(copy), entry);
        const PFSPropertySet* set = PFXTable::propertySetOfEntry(entry);
        const Grid::Borders borders{mapStrokeProperty_propertySet_readerState("border-left", set, html),
                                    mapStrokeProperty_propertySet_readerState("border-top", set, html),
                                    mapStrokeProperty_propertySet_readerState("border-right", set, html),
                                    mapStrokeProperty_propertySet_readerState("border-bottom", set, html)};
        // The grid settles these borders against the neighbours' and answers the edges this cell
        // keeps, so the style takes its strokes from that answer and not from the CSS directly.
        cell.style = cellStyle(entry, set, html, table->grid().decideEdgesOfCell(*placed, borders));
        table->tableModel()->setCell_atCellID(std::move(cell), at);
        // Merging follows the write of the first cell and empties the others; finalizeStrokes
        // gives those their outer edges when the table ends.
        mergeCells(table->tableModel(), *placed);
    }
    // This also runs when the table had no room for the cell, so its text cannot turn up in the
    // next one.
    scratch->replaceCharactersInRange_withString(scratch->range(), "");
    media->setOverriddenStorage(media->originalStorage());
    html->setInTable(false);
}

void PFXTableCell::obRegister(OBRegistry& r) {
    r.def<PFXTableCell, PFXElementReader>("PFXTableCell").factory([] { return Ref<OBObject>(make()); });
}
