#pragma once
// What a vertical stack of controls asks its delegate (the anchored widget's
// layout): its children, width, origin and insets, the paddings and spacings
// round each child, alignment, text style providers, which child takes the
// height left over, line counts and minimum heights. Every answer has a default.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class RVDLayout;
class RVDLayoutGeometry;
class RVWPStorage;

class HXWStackedControlContainerLayoutDelegate {
public:
    enum Alignment : int64_t { HXWStackAlignLeft = 0, HXWStackAlignRight = 1, HXWStackAlignCenter = 2, HXWStackAlignCenterToo = 3 };

    virtual ~HXWStackedControlContainerLayoutDelegate() = default;
    // "controlContainerChildrenForLayout:": infos, layouts and text storages, top to bottom.
    virtual std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject*) { return {}; }
    virtual GFFloat stackedControlContainerWidth(OBObject*) { return 0; }                  // "stackedControlContainerWidth:"
    virtual GFPoint stackedControlContainerOrigin(OBObject*) { return {0, 0}; }           // "stackedControlContainerOrigin:"
    virtual GFEdgeInsets stackedControlContainerInsets(OBObject*) { return {}; }          // "stackedControlContainerInsets:"
    virtual GFFloat stackedControlContainerMinHeight(OBObject*) { return 0; }             // "stackedControlContainerMinHeight:"
    // "stackedControlContainerVerticalAlignment:": where the children sit when the minimum height is
    // taller than they are: 0 top, 1 and 3 middle, 2 bottom.
    virtual int64_t stackedControlContainerVerticalAlignment(OBObject*) { return 0; }
    // "stackedControlContainer:verticalPaddingAfter:" and the three like it.
    virtual GFFloat stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) { return 0; }
    virtual GFFloat stackedControlContainer_verticalPaddingBefore(OBObject*, RVDLayout*) { return 0; }
    virtual GFFloat stackedControlContainer_verticalSpacingAfter(OBObject*, RVDLayout*) { return 0; }
    virtual GFFloat stackedControlContainer_verticalSpacingBefore(OBObject*, RVDLayout*) { return 0; }
    // "stackedControlContainer:layoutGeometryForLayout:": none places the child in the stack.
    virtual Ref<RVDLayoutGeometry> stackedControlContainer_layoutGeometryForLayout(OBObject*, RVDLayout*);
    virtual int64_t stackedControlContainer_alignmentForLayout(OBObject*, RVDLayout*) { return HXWStackAlignLeft; }
    // "stackedControlContainer:styleProviderForLayout:" / "…ForStorage:": none uses the storage's own styles.
    virtual Ref<OBObject> stackedControlContainer_styleProviderForLayout(OBObject*, RVDLayout*);
    virtual Ref<OBObject> stackedControlContainer_styleProviderForStorage(OBObject*, RVWPStorage*);
    virtual bool stackedControlContainer_isHeightFlexibleForLayout(OBObject*, RVDLayout*) { return false; }
    // "stackedControlContainer:heightForFlexibleLayout:withTotalFixedHeight:"
    virtual GFFloat stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight(OBObject*, RVDLayout*, GFFloat) {
        return 0;
    }
    virtual bool stackedControlContainer_allowsLastLineTruncationForLayout(OBObject*, RVDLayout*) { return false; }
    // "stackedControlContainer:maxLineCountForLayout:": 0 for no limit.
    virtual int64_t stackedControlContainer_maxLineCountForLayout(OBObject*, RVDLayout*) { return 0; }
    // "stackedControlContainer:minHeightForChildLayout:": the child's own height by default (negative asks it).
    virtual GFFloat stackedControlContainer_minHeightForChildLayout(OBObject*, RVDLayout*) { return -1; }
    // "stackedControlContainer:leftRightInsetForTextLayout:": a text child's room from each side; the
    // stack's own insets by default (negative asks them).
    virtual GFFloat stackedControlContainer_leftRightInsetForTextLayout(OBObject*, RVDLayout*) { return -1; }
};
