#pragma once
// A widget's layout that shapes its own stack when it stands inline in body
// text. Every question is optional: the anchored layout asks only what the
// layout answers in the runtime, and uses its own defaults otherwise.

#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class RVDLayout;
class RVDLayoutGeometry;

class HXWWidgetStackLayout : public HXWWidgetLayout {
public:
    // "widgetStack:idealHeightForMaxSize:"
    virtual GFFloat widgetStack_idealHeightForMaxSize(OBObject*, GFSize maxSize) { return maxSize.height; }
    virtual std::vector<Ref<OBObject>> widgetStackTitleChildren(OBObject*) { return {}; }    // "widgetStackTitleChildren:"
    virtual std::vector<Ref<OBObject>> widgetStackCaptionChildren(OBObject*) { return {}; }  // "widgetStackCaptionChildren:"
    // "widgetStack:layoutGeometryForLayout:"
    virtual Ref<RVDLayoutGeometry> widgetStack_layoutGeometryForLayout(OBObject*, RVDLayout*);
    // "widgetStack:maxLinesForWPLayout:withDefault:"
    virtual int64_t widgetStack_maxLinesForWPLayout_withDefault(OBObject*, RVDLayout*, int64_t lines) { return lines; }
    // "widgetStack:stackedControlContainer:minHeightForLayout:"
    virtual GFFloat widgetStack_stackedControlContainer_minHeightForLayout(OBObject*, OBObject*, RVDLayout*) { return 0; }
};
