/*
 * Keeps a list of header layers with the vertical span of their sections, and moves the layers as
 * the table scrolls. reloadData asks the delegate for the layers and row ranges, converts rows to
 * content offsets and ends with a layout; layoutHeaders then only needs the list and the table's
 * current offset. Table and delegate are held weakly, and without them the code falls back to zero
 * offsets or an empty list. Both should be set, and the table placed in its superview, before the
 * first reload, which is where the headers view is attached.
 */
#include "HXFloatingHeaderController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(HXFloatingHeaderController);

// Builds a new array on each call, but the dictionaries refer to the same layer objects that are
// on screen.
OBArray HXFloatingHeaderController::headersData() const {
    OBArray out;
    out.reserve(_headersData.size());
    for (const Header& h : _headersData) {
        OBDictionary d;
        d.set("layer", OBValue(Ref<OBObject>(h.layer)));
        d.set("miny", OBValue(h.miny));
        d.set("maxy", OBValue(h.maxy));
        out.push_back(OBValue(std::move(d)));
    }
    return out;
}

void HXFloatingHeaderController::reloadData() {
    Ref<UXTableView> table = _tableView.lock();
    if (_hasHeaders) {
        // Clearing the list alone would leave the old layers attached to the headers view, so they
        // are detached first.
        for (const Header& h : _headersData) h.layer->removeFromSuperlayer();
        _headersData.clear();
    } else {
        _hasHeaders = true;
        // The table's frame is in its superview's coordinates, so a sibling with the same frame
        // covers it exactly.
        _headersView = UXView::make(table ? table->frame() : GFRectZero);
        _headersView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _headersView->setBackgroundColor(UXColor::clearColor());
        // Cuts off headers that have been pushed above the table's top edge.
        _headersView->setClipsToBounds(true);
        // Lets touches pass through to the table underneath.
        _headersView->setUserInteractionEnabled(false);
        if (table && table->superview()) table->superview()->addSubview(_headersView.get());
    }
    auto delegate = _delegate.lock();
    if (delegate) {
        const uint64_t count = delegate->numberOfFloatingHeaders(this);
        // Offsets are row number times this one height, so they match the table only when its rows
        // are equally high.
        const float rowHeight = table ? float(table->rowHeight()) : 0;
        for (uint64_t i = 0; i < count; ++i) {
            Ref<UXLayer> layer(delegate->layerForFloatingHeaderAtIndex_forController(i, this));
            // An index without a layer is skipped, so positions in _headersData can differ from
            // the delegate's indexes.
            if (!layer) continue;
            const uint64_t first = delegate->rowNumberForFloatingHeaderAtIndex_forController(i, this);
            // Unsigned, hence the separate case for zero below: first 0 with 0 rows would
            // otherwise wrap round to the largest uint64_t.
            const uint64_t rows = delegate->numberOfRowsForFloatingHeaderAtIndex_forController(i, this);
            _headersView->layer()->addSublayer(layer.get());
            // A section without rows ends where it starts.
            const float last = rows > 0 ? float(first + rows - 1) : float(first);
            // maxy is the top of the last row, not its bottom. Rows 4 to 9 at height 44 give 176
            // and 396.
            _headersData.push_back({layer, float(first) * rowHeight, last * rowHeight});
        }
    }
    layoutHeaders();
}

// Reads the offset afresh, so it has to be called again after each scroll.
void HXFloatingHeaderController::layoutHeaders() {
    Ref<UXTableView> table = _tableView.lock();
    const float t = table ? float(table->contentOffset().y) : 0;
    UXTransaction::begin();
    // Without this each position change would start an implicit animation and the headers would
    // lag behind the scrolling.
    UXTransaction::setDisableActions(true);
    for (const Header& h : _headersData) {
        const float a = h.miny - t, b = h.maxy - t;
        // Below the top the header follows its first row, then it stays at 0, and once the last
        // row's top reaches the edge it leaves with that row. For miny 0 and maxy 88, offset 50
        // gives 0 and offset 140 gives -52.
        const float y = a > 0 ? a : (b > 0 ? 0 : b);
        h.layer->setPosition({0, y});
        // Also drops animations that were already on the layer, so that it shows at the position
        // just set.
        h.layer->removeAllAnimations();
    }
    UXTransaction::commit();
}

// Does nothing before the first reload, and the request is not remembered for the view made later.
void HXFloatingHeaderController::setHeaderHidden(bool hidden) {
    if (_headersView) _headersView->setHidden(hidden);
}

void HXFloatingHeaderController::obRegister(OBRegistry& r) {
    using C = HXFloatingHeaderController;
    r.protocol("HXFloatingHeaderControllerProtocol")
        .required<uint64_t(HXFloatingHeaderController*)>("numberOfFloatingHeaders:")
        .required<UXLayer*(uint64_t, HXFloatingHeaderController*)>("layerForFloatingHeaderAtIndex:forController:")
        .required<uint64_t(uint64_t, HXFloatingHeaderController*)>("rowNumberForFloatingHeaderAtIndex:forController:")
        .required<uint64_t(uint64_t, HXFloatingHeaderController*)>("numberOfRowsForFloatingHeaderAtIndex:forController:");
    // "init" has an empty body because the members' default initialisers already give a valid,
    // empty controller.
    r.def<C, OBObject>("HXFloatingHeaderController")
        .ivar("_headersView", &C::_headersView)
        .function("init", +[](OBObject*, OBSel) {})
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("tableView", &C::tableView, &C::setTableView)
        .exposed("headersData", &C::headersData)
        .exposed("headersView", &C::headersView)
        .exposed("reloadData", &C::reloadData)
        .exposed("layoutHeaders", &C::layoutHeaders)
        .exposed("setHeaderHidden:", &C::setHeaderHidden);
}
