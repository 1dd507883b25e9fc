#pragma once
// The reader of a `table`: a textbook table info whose rows and columns come
// from `tr` and `col` (sizes in percent of the table's box) and whose cells
// come from `td` and `th`, placed past the spans of earlier rows, with their
// borders resolved into one stroke per grid-line segment. It is a drawable:
// its box and anchoring come from its placement (inline, it separates itself
// like a block). At its end the rows shrink by the strokes' thickness. Outside input is bounded: spans are held, cells past the engine's
// bounds are cut (logged) and the read goes on.

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/drawables/PFXTableSpanGrid.h"

#include "platform/draw/geometry/GFGeometry.h"

#include <optional>
#include <string>

class HXTableInfo;
class OBRegistry;
class PFSPropertySet;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;
class RVSPropertyMap;
class RVSStyle;
class RVSStylesheet;
class RVTTableModel;
class RVTTableStyleNetwork;

class PFXTable : public PFXDrawable {
public:
    static Ref<PFXTable> make() { return adopt(new PFXTable()); }
    ~PFXTable() override;
    // The table reader of the current element's nearest `table`, else none.
    static PFXTable* tableReaderForState(PFXHtmlReaderState* state);
    // The entry's computed CSS, loaded when it is not yet; none without it.
    static const PFSPropertySet* propertySetOfEntry(const PFXHtmlStackEntry* entry);
    // The text of the property's last value; "" for none.
    static std::string lastTextOfProperty(const PFXHtmlStackEntry* entry, const char* property);
    // The last value of the property read as a number (a percentage as its number of percent); NaN for none.
    static double lastNumberOfProperty(const PFXHtmlStackEntry* entry, const char* property);

    // What a table's CSS changes of the table style: its shadow, fill, reflection and opacity, with the engine's
    // header rows and banding off, each only where the style's class takes it, less what the style holds.
    static Ref<RVSPropertyMap> tableStylePropertyMap(const RVSStyle* style, const PFSPropertySet* set,
                                                     PFXHtmlReaderState* state);

    // "canAddColumnBreak:": whether a column break the table's CSS asks for is kept; not here.
    virtual bool canAddColumnBreak(PFXHtmlReaderState*) const { return false; }
    // After an inline table: the line it ends, for a reader whose layout has line hints; nothing here.
    virtual void addLineHintAfterInlineTable(PFXHtmlReaderState*) {}
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    void startRow() { _grid.startRow(); }  // "startRow"
    void endRow() { _grid.endRow(); }      // "endRow"
    // "addCellWithSize:": the cell's place, the model grown to hold it; none when it is cut.
    std::optional<PFXTableSpanGrid::Placed> addCellWithSize(uint32_t columns, uint32_t rows);
    // A `col`: one more declared column of the width, in percent of the table's width.
    void addColumnWithWidthPercent(double percent);
    // A `tr`'s height, in percent of the table's height, for the row just opened.
    void setHeightPercentOfOpenedRow(double percent);
    // Grows the model (and the grid) to at least the rows; "ensureMinimumNumberOfRows:withState:".
    void ensureMinimumNumberOfRows(uint32_t rows);
    // "finalizeStrokesWithState:": continuations resolved, covered cells given their edges.
    void finalizeStrokes();
    // "compensateForStrokeThickness": rows shrink by the mean widest stroke above and below them; answers the
    // offset that centres the outer strokes on the table's edges.
    GFPoint compensateForStrokeThickness();

    HXTableInfo* tableInfo() const noexcept { return _info.get(); }  // "tableInfo"
    RVTTableModel* tableModel() const;                                // "tableModel"
    PFXTableSpanGrid& grid() noexcept { return _grid; }
    double width() const noexcept { return _width; }    // "width"
    double height() const noexcept { return _height; }  // "height"
    uint16_t numberOfRows() const noexcept { return uint16_t(_grid.numberOfOpenedRows()); }  // "numberOfRows"
    uint16_t numberOfColumns() const noexcept { return _declaredColumns; }                   // "numberOfColumns"

    static void obRegister(OBRegistry&);

protected:
    PFXTable();

private:
    // The network's table style becomes the sheet's variation of it for the table's CSS.
    static void varyTableStyle(RVTTableStyleNetwork* network, const PFSPropertySet* set, PFXHtmlReaderState* state,
                               RVSStylesheet* sheet);
    void syncModelToGrid();
    void separateLikeABlock(PFXHtmlReaderState* state, PFXHtmlStackEntry* entry);
    void sizeUnsizedTracks(double fontSize);
    void noteCut(const char* what);

    double _width = 0, _height = 0;
    Ref<HXTableInfo> _info;
    PFXTableSpanGrid _grid;
    uint16_t _declaredColumns = 0;
    bool _cutLogged = false;
};
