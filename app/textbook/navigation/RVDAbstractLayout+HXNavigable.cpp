/*
 * Finds guided-pan stops by walking the layout tree in two directions. Downward, edgeTarget and
 * innerTarget call each other through hxFirstTarget and hxLastTarget until a body yields a column
 * or a page offers itself. Upward, neighbourTarget looks past the current column or child and,
 * when nothing follows, repeats the search in the parent. Backward movement uses the same loops
 * over reversed lists. Nothing is cached, so each call reflects the tree as it stands.
 */
#include "RVDAbstractLayout+HXNavigable.h"

#include "HXGuidedPanColumnTarget.h"
#include "HXGuidedPanPageTarget.h"

#include "app/textbook/layout/HXBodyLayout.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDAbstractLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <algorithm>

OB_REGISTERS_FN(hxRegisterNavigableLayouts);

namespace {

enum class Edge { first, last };

Ref<OBObject> columnTarget(HXBodyLayout* body, RVWPColumn* column) {
    return HXGuidedPanColumnTarget::makeWithLayout_column(body, column);
}

// Leaves out null columns and those with an empty text range, so neither can become a stop. The
// pointers are borrowed from the body and hold no reference.
std::vector<RVWPColumn*> nonEmptyColumns(HXBodyLayout* body) {
    std::vector<RVWPColumn*> out;
    for (const Ref<RVWPColumn>& c : body->columns())
        if (c && c->range().length > 0) out.push_back(c.get());
    return out;
}

// The stop at an edge of what is inside the layout: a body's first or last column, else the first (last) navigable
// layout that has one. A layout with no stop of its own is passed over, not the end of the chain.
Ref<OBObject> innerTarget(RVDAbstractLayout* layout, Edge edge) {
    if (auto* body = dynamic_cast<HXBodyLayout*>(layout)) {
        std::vector<RVWPColumn*> columns = nonEmptyColumns(body);
        // Null here means "nothing in this body", which makes the caller's loop try the next
        // child.
        if (columns.empty()) return nullptr;
        return columnTarget(body, edge == Edge::first ? columns.front() : columns.back());
    }
    std::vector<RVDAbstractLayout*> children = hxNavigableLayouts(layout);
    // Reversed so that one loop serves both edges: the last child is asked first, and for its own
    // last stop.
    if (edge == Edge::last) std::reverse(children.begin(), children.end());
    for (RVDAbstractLayout* child : children)
        if (Ref<OBObject> target = edge == Edge::first ? hxFirstTarget(child) : hxLastTarget(child)) return target;
    return nullptr;
}

// The page's own stop is tried only after its contents, so a page with text is never offered as a
// whole. Because parents ask their children through this function, a page without text still takes
// its place between its neighbours.
Ref<OBObject> edgeTarget(RVDAbstractLayout* layout, Edge edge) {
    if (Ref<OBObject> inner = innerTarget(layout, edge)) return inner;
    // A page without text is still a stop.
    if (auto* page = dynamic_cast<HXPageLayout*>(layout))
        return HXGuidedPanPageTarget::makeWithLayout_targeted(page, true);
    return nullptr;
}

// A body is searched by column and ignores from; any other layout is searched by from and ignores
// column. Take a page whose first body holds A and B and whose second holds C. Next from B finds
// no later column, climbs to the page with the first body as from, and gets C as the second body's
// first stop. Previous from C runs the same way over reversed lists and gets B.
Ref<OBObject> neighbourTarget(RVDAbstractLayout* layout, OBObject* from, OBObject* column, bool next) {
    if (!layout) return nullptr;
    if (auto* body = dynamic_cast<HXBodyLayout*>(layout)) {
        std::vector<RVWPColumn*> columns = nonEmptyColumns(body);
        if (!next) std::reverse(columns.begin(), columns.end());
        auto at = std::find(columns.begin(), columns.end(), column);
        // The iterator is advanced only if the column was found. A null or unlisted column
        // therefore steps out of the body instead of starting at its first column.
        if (at != columns.end() && ++at != columns.end()) return columnTarget(body, *at);
    } else {
        std::vector<RVDAbstractLayout*> children = hxNavigableLayouts(layout);
        if (!next) std::reverse(children.begin(), children.end());
        auto at = std::find(children.begin(), children.end(), from);
        if (at != children.end())
            for (++at; at != children.end(); ++at)
                if (Ref<OBObject> target = next ? hxFirstTarget(*at) : hxLastTarget(*at)) return target;
    }
    // The layout just exhausted becomes the child to look past. The climb ends with null at the
    // root, whose parent is null.
    return neighbourTarget(layout->parent(), layout, nullptr, next);
}

// Gives null for an object that is not a layout; the functions called with it below answer null
// with an empty list or no target.
RVDAbstractLayout* asLayout(OBObject* o) { return dynamic_cast<RVDAbstractLayout*>(o); }

OBArray arrayOf(const std::vector<RVDAbstractLayout*>& layouts) {
    OBArray out;
    for (RVDAbstractLayout* l : layouts) out.push_back(OBValue(Ref<OBObject>(l)));
    return out;
}

// A template because each extended class may bring its own builder type. The lambdas capture
// nothing, so the unary plus can turn them into plain function pointers.
template <class Builder>
void defineNavigable(Builder&& b) {
    b.function("navigableLayouts", +[](OBObject* self, OBSel) { return arrayOf(hxNavigableLayouts(asLayout(self))); })
        .function("firstTarget", +[](OBObject* self, OBSel) { return hxFirstTarget(asLayout(self)); })
        .function("lastTarget", +[](OBObject* self, OBSel) { return hxLastTarget(asLayout(self)); })
        .function("firstChildTarget", +[](OBObject* self, OBSel) { return hxFirstChildTarget(asLayout(self)); })
        .function("lastChildTarget", +[](OBObject* self, OBSel) { return hxLastChildTarget(asLayout(self)); })
        .function("nextTargetFromLayout:column:", +[](OBObject* self, OBSel, OBObject* from, OBObject* column) {
            return hxNextTargetFromLayout_column(asLayout(self), from, column);
        })
        .function("previousTargetFromLayout:column:", +[](OBObject* self, OBSel, OBObject* from, OBObject* column) {
            return hxPreviousTargetFromLayout_column(asLayout(self), from, column);
        });
}

}  // namespace

std::vector<RVDAbstractLayout*> hxNavigableLayouts(RVDAbstractLayout* layout) {
    std::vector<RVDAbstractLayout*> out;
    // A body has no navigable children because its stops are columns, which the searches above
    // read directly.
    if (!layout || dynamic_cast<HXBodyLayout*>(layout)) return out;
    if (auto* page = dynamic_cast<HXPageLayout*>(layout)) {
        for (const Ref<HXBodyLayout>& body : page->bodyLayouts()) out.push_back(body.get());
        return out;
    }
    for (const Ref<RVDAbstractLayout>& child : layout->children()) out.push_back(child.get());
    return out;
}

Ref<OBObject> hxFirstTarget(RVDAbstractLayout* layout) { return layout ? edgeTarget(layout, Edge::first) : nullptr; }
Ref<OBObject> hxLastTarget(RVDAbstractLayout* layout) { return layout ? edgeTarget(layout, Edge::last) : nullptr; }
// Going straight to innerTarget skips the page fallback, so a page without text answers null here
// but a page target from hxFirstTarget.
Ref<OBObject> hxFirstChildTarget(RVDAbstractLayout* layout) { return layout ? innerTarget(layout, Edge::first) : nullptr; }
Ref<OBObject> hxLastChildTarget(RVDAbstractLayout* layout) { return layout ? innerTarget(layout, Edge::last) : nullptr; }

Ref<OBObject> hxNextTargetFromLayout_column(RVDAbstractLayout* layout, OBObject* from, OBObject* column) {
    return neighbourTarget(layout, from, column, true);
}

Ref<OBObject> hxPreviousTargetFromLayout_column(RVDAbstractLayout* layout, OBObject* from, OBObject* column) {
    return neighbourTarget(layout, from, column, false);
}

void hxRegisterNavigableLayouts(OBRegistry& r) {
    defineNavigable(r.extend<RVDAbstractLayout>());
    // The page and the body answer their own forms of these; they are the same functions, which look at the kind.
    defineNavigable(r.extend<HXPageLayout>());
    defineNavigable(r.extend<HXBodyLayout>());
}
