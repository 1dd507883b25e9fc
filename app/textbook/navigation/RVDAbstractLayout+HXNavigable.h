#pragma once
// The layout tree as a chain of guided-pan stops, on every layout: a body layout's non-empty text columns, a
// page without text as a stop of its own, and the step to the neighbouring stop, up the tree when a layout has
// no more. Registered on the engine's layouts, with the page's and the body's own forms, under the names the
// targets ask ("firstTarget", "nextTargetFromLayout:column:", …).

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;
class RVDAbstractLayout;

// "navigableLayouts": a page's body layouts, a body's none, any other layout's children.
std::vector<RVDAbstractLayout*> hxNavigableLayouts(RVDAbstractLayout* layout);
// "firstTarget", "lastTarget": a page answers a page target when nothing inside it does.
Ref<OBObject> hxFirstTarget(RVDAbstractLayout* layout);
Ref<OBObject> hxLastTarget(RVDAbstractLayout* layout);
// "firstChildTarget", "lastChildTarget": the same, without a page's own stop.
Ref<OBObject> hxFirstChildTarget(RVDAbstractLayout* layout);
Ref<OBObject> hxLastChildTarget(RVDAbstractLayout* layout);
// "nextTargetFromLayout:column:", "previousTargetFromLayout:column:": the stop after (before) the given child
// layout, or, in a body, the given column; the parent's answer past the last (first) one.
Ref<OBObject> hxNextTargetFromLayout_column(RVDAbstractLayout* layout, OBObject* from, OBObject* column);
Ref<OBObject> hxPreviousTargetFromLayout_column(RVDAbstractLayout* layout, OBObject* from, OBObject* column);

void hxRegisterNavigableLayouts(OBRegistry& r);
