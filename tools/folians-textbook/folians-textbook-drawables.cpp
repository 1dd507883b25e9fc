/*
 * Describes a textbook body as JSON: its drawables, tables, pages and anchors. Drawables are
 * gathered from the text's attachments, then the pages, then the gutter, and each goes through one
 * Walk, which nests the children and adds the tables it meets to a shared list. That list
 * therefore follows the order of the walks and has to be complete before it is moved into the
 * result. Measures and positions that do not exist become empty values, so that arrays keep their
 * shape.
 */
#include "folians-textbook-drawables.h"

#include "folians-textbook-styles.h"

#include "app/import/drawables/QCTableStrokeFlattener.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <cmath>

namespace {

// These numbers are written to the output as "mode", so changing one changes what readers of the
// JSON see.
constexpr int64_t kModeFloating = 1, kModeInline = 2, kModeAttached = 3, kModeChild = 4, kModeGutter = 5, kModeFlow = 6;

// JSON has no NaN or infinity, so such a measure becomes an empty value and a rectangle still has
// four places.
OBValue number(double value) { return std::isfinite(value) ? OBValue(value) : OBValue(); }
OBValue index(uint64_t value) { return value == OBNotFound ? OBValue() : OBValue(int64_t(value)); }

OBValue rectJSON(GFRect rect) {
    return OBValue(OBArray{number(rect.origin.x), number(rect.origin.y), number(rect.size.width), number(rect.size.height)});
}

// The pair is start and length, not start and end: 5 characters from 12 give [12, 5].
OBValue rangeJSON(OBRange range) {
    if (range.location == OBNotFound) return OBValue();
    return OBValue(OBArray{OBValue(int64_t(range.location)), OBValue(int64_t(range.length))});
}

// The style a drawable is drawn with: a shape's, a picture's media style, a table's table style; none for the rest.
RVSStyle* styleOf(OBObject* info) {
    if (auto* shape = dynamic_cast<RVDShapeInfo*>(info)) return shape->shapeStyle();
    if (auto* image = dynamic_cast<RVDImageInfo*>(info)) return image->mediaStyle();
    if (auto* table = dynamic_cast<RVTWPTableInfo*>(info)) return table->tableStyle();
    return nullptr;
}

// A missing stroke and a null stroke both count as width 0, so the stroke grids hold a number for
// every edge.
double strokeWidth(const RVDStroke* stroke) { return stroke && !stroke->isNullStroke() ? stroke->width() : 0; }

// Edges outnumber cells by one in each direction. A table of 2 rows and 3 columns gives 2 lists of
// 3 texts, 3 lists of 3 horizontal widths and 2 lists of 4 vertical widths.
OBValue tableJSON(RVTWPTableInfo* table) {
    RVTTableModel* model = table->tableModel();
    const uint16_t rows = model->numberOfRows(), columns = model->numberOfColumns();
    OBArray merges, cells, horizontal, vertical;
    // A merge is row, column, row count, column count: one that starts at row 1, column 0 and
    // spans 1 row and 2 columns gives [1, 0, 1, 2].
    for (const RVTCellRange& merge : model->mergedRanges())
        merges.push_back(OBValue(OBArray{OBValue(int64_t(merge.origin.row)), OBValue(int64_t(merge.origin.column)),
                                         OBValue(int64_t(merge.size.numberOfRows)), OBValue(int64_t(merge.size.numberOfColumns))}));
    Ref<QCTableStrokeFlattener> strokes = QCTableStrokeFlattener::makeWithTableInfo(table);
    // Both loops run one step past the last cell to reach the closing edges. The counters are
    // wider than the 16-bit counts, since a 16-bit counter could never pass a count of 65535 and
    // the loop would not end.
    for (uint32_t r = 0; r <= rows; ++r) {
        OBArray texts, above, beside;
        for (uint32_t c = 0; c <= columns; ++c) {
            if (c < columns) above.push_back(OBValue(strokeWidth(strokes->horizontalStrokeStartingAtColumn_row(c, r))));
            // The extra last row has just its horizontal edges, so the vertical edges and the
            // cells are skipped.
            if (r == rows) continue;
            beside.push_back(OBValue(strokeWidth(strokes->verticalStrokeStartingAtColumn_row(c, r))));
            RVWPStorage* cell = c < columns ? table->cellStorageAtRow_column(uint16_t(r), uint16_t(c)) : nullptr;
            // A position without a storage gets an empty value, which keeps the later texts in
            // their columns and differs from a cell with empty text.
            if (c < columns) texts.push_back(cell ? OBValue(cell->string()) : OBValue());
        }
        horizontal.push_back(OBValue(std::move(above)));
        if (r == rows) continue;
        cells.push_back(OBValue(std::move(texts)));
        vertical.push_back(OBValue(std::move(beside)));
    }
    return OBValue(OBDictionary{{"rows", OBValue(int64_t(rows))},
                                {"columns", OBValue(int64_t(columns))},
                                {"merges", OBValue(std::move(merges))},
                                {"cells", OBValue(std::move(cells))},
                                {"strokes", OBValue(OBDictionary{{"horizontal", OBValue(std::move(horizontal))},
                                                                 {"vertical", OBValue(std::move(vertical))}})}});
}

// One drawable with the drawables inside it (mode 4), the tables among them collected on the way, outermost
// first. Containers are walked with a stack of their own: a book's groups may nest deep.
class Walk {
public:
    // The table list is held by reference, so it must outlive the walk. The body may be null, and
    // then no page index is looked up.
    Walk(HXModelContentNodeBody* body, OBArray& tables) : _body(body), _tables(tables) {}

    // Depth-first: a drawable is opened before its children and finished after them. With children
    // A and B, where A holds C, the order of opening is root, A, C, B, and C is finished before A.
    OBValue drawable(const Ref<OBObject>& root, int64_t mode) {
        std::vector<Open> stack;
        stack.push_back(open(root, mode));
        for (;;) {
            Open& top = stack.back();
            if (top.next < top.children.size()) {
                // The child is copied out and next moved on before the push, because growing the
                // stack may move its elements and leave top dangling. The loop then takes top
                // afresh.
                Ref<OBObject> child = top.children[top.next++];
                stack.push_back(open(child, kModeChild));
                continue;
            }
            // A drawable without children gets no "children" key at all, rather than an empty
            // array.
            if (!top.children.empty()) top.entry.set("children", OBValue(std::move(top.done)));
            // The entry is moved out before the pop destroys its frame. It then goes to the
            // parent's done list, or is the result if the stack is empty.
            OBValue finished(std::move(top.entry));
            stack.pop_back();
            if (stack.empty()) return finished;
            stack.back().done.push_back(std::move(finished));
        }
    }

private:
    // One level of the walk: next is the index of the child to open, and done collects the
    // finished children in the same order.
    struct Open {
        OBDictionary entry;
        std::vector<Ref<OBObject>> children;
        size_t next = 0;
        OBArray done;
    };

    Open open(const Ref<OBObject>& info, int64_t mode) {
        auto* drawn = dynamic_cast<RVDInfo*>(info.get());
        auto* image = dynamic_cast<RVDImageInfo*>(info.get());
        OBDictionary entry{{"kind", OBValue(info ? info->obClass()->name() : std::string())},
                           {"mode", OBValue(mode)},
                           {"frame", drawn && drawn->geometry() ? rectJSON(drawn->geometry()->frame()) : OBValue()},
                           {"page", index(_body ? _body->relativePageIndexForInfo(info.get()) : OBNotFound)},
                           {"style", foliansTextbookStyleJSON(styleOf(info.get()))},
                           {"hasData", OBValue(bool(image && image->imageData()))}};
        // Tables are added on opening, before any child is visited, which puts an outer one ahead
        // of those inside it.
        if (auto* table = dynamic_cast<RVTWPTableInfo*>(info.get())) _tables.push_back(tableJSON(table));
        auto* container = dynamic_cast<RVDContainerInfo*>(info.get());
        return Open{std::move(entry), container ? container->childInfos() : std::vector<Ref<OBObject>>(), 0, {}};
    }

    HXModelContentNodeBody* _body;
    OBArray& _tables;
};

}  // namespace

FoliansTextbookDrawables foliansTextbookDrawablesJSON(HXModelContentNodeBody* body, bool flow) {
    OBArray drawables, tables;
    if (!body) return {OBValue(drawables), OBValue(tables)};
    Walk walk(body, tables);
    if (Ref<HXWPStorage> storage = body->bodyStorage())
        storage->enumerateAttachmentsInTextRange_usingBlock({0, storage->length()}, [&](RVWPAttachment* attachment, uint64_t) {
            if (auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment))
                drawables.push_back(walk.drawable(drawable->drawable(), drawable->isAnchored() ? kModeAttached : kModeInline));
        });
    // The flow flag changes only the mode number of these floating drawables, 6 instead of 1.
    for (const Ref<HXModelPageInfo>& page : body->pages())
        for (const Ref<OBObject>& floating : page->floatingDrawables())
            drawables.push_back(walk.drawable(floating, flow ? kModeFlow : kModeFloating));
    for (const Ref<OBObject>& gutter : body->gutterDrawables()) drawables.push_back(walk.drawable(gutter, kModeGutter));
    return {OBValue(std::move(drawables)), OBValue(std::move(tables))};
}

OBValue foliansTextbookPagesJSON(HXModelContentNodeBody* body) {
    OBArray pages;
    // Without a body the loop runs over an empty list, and the result is an empty array.
    for (const Ref<HXModelPageInfo>& page : body ? body->pages() : std::vector<Ref<HXModelPageInfo>>()) {
        OBArray boxes;
        for (const Ref<HXModelBodyTextInfo>& box : page->modelBodyInfos())
            boxes.push_back(box->geometry() ? rectJSON(box->geometry()->frame()) : OBValue());
        // A page without geometry is printed with size [0, 0], unlike a body box without geometry,
        // which becomes an empty value in its place.
        const GFSize size = page->geometry() ? page->geometry()->size() : GFSize{};
        pages.push_back(OBValue(OBDictionary{{"size", OBValue(OBArray{number(size.width), number(size.height)})},
                                             {"bodyBoxes", OBValue(std::move(boxes))},
                                             {"range", rangeJSON(page->bodyStorageRange())}}));
    }
    return OBValue(std::move(pages));
}

OBValue foliansTextbookAnchorsJSON(const std::map<std::string, Ref<HXModelStorageAnchor>>& anchors) {
    OBDictionary out;
    for (const auto& [identifier, anchor] : anchors)
        if (anchor) out.set(identifier, rangeJSON(anchor->range()));
    return OBValue(std::move(out));
}
