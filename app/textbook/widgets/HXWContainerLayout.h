#pragma once
// The base of every widget's layout: its children are its info's child infos
// followed by ready-made layouts a subclass adds; it offers the widget's
// exterior wrap (its adornment's) to the body text around it, and keeps the
// wrap's outline and polygon cached until the geometry changes beyond a move.

#include "platform/frameworks/rvreading/layout/RVDContainerLayout.h"

#include <vector>

class RVDBezierPath;
class RVDExteriorTextWrap;
class RVDWrapPolygon;

class HXWContainerLayout : public RVDContainerLayout {
public:
    static Ref<HXWContainerLayout> makeWithInfo(RVDInfo* info);
    ~HXWContainerLayout() override;

    // Dispatched: the child infos for the layout, then additionalLayouts (infos and layouts mixed).
    std::vector<Ref<OBObject>> childrenForLayout();       // "childrenForLayout"
    std::vector<Ref<RVDLayout>> additionalLayouts();      // "additionalLayouts", dispatched: none
    void childLayoutCreated(RVDLayout* child);            // "childLayoutCreated:", dispatched: nothing

    // The wrap answers.
    GFRect boundsInfluencingExteriorWrap();               // "boundsInfluencingExteriorWrap"
    GFRect boundsInRoot() { return frameInRoot(); }       // "boundsInRoot"
    Ref<RVDWrapPolygon> wrapPolygon() override;           // "wrapPolygon", cached
    RVDExteriorTextWrap* exteriorTextWrap() override { return i_exteriorTextWrap(); }
    bool isHTMLWrap();                                    // "isHTMLWrap"
    int64_t wrapType();                                   // "wrapType"
    int64_t wrapDirection();                              // "wrapDirection": 2 without a wrap
    int64_t wrapFitType();                                // "wrapFitType"
    bool hasAlpha() const { return false; }               // "hasAlpha"
    Ref<RVDBezierPath> i_computeWrapPath();               // "i_computeWrapPath", dispatched: the box
    Ref<RVDBezierPath> i_computeWrapPathClosed(bool closed);  // "i_computeWrapPathClosed:": the same path
    RVDBezierPath* i_wrapPath();                          // "i_wrapPath", cached
    RVDBezierPath* i_externalWrapPath();                  // "i_externalWrapPath", cached
    RVDExteriorTextWrap* i_exteriorTextWrap();            // "i_exteriorTextWrap": the adornment's

    // Cache upkeep. invalidate and dragBy shadow the engine's so the wrap's parent hears of a drag.
    void invalidate();                                    // "invalidate"
    void dragBy(GFPoint delta);                           // "dragBy:"
    void invalidateExteriorWrap();                        // "invalidateExteriorWrap"
    void i_invalidateWrap();                              // "i_invalidateWrap"
    void invalidateParentForWrap();                       // "invalidateParentForWrap"

    bool allowsConnections() const { return true; }       // "allowsConnections"
    bool supportsInspectorPositioning();                  // "supportsInspectorPositioning"

    RVDWrapPolygon* cachedWrapPolygon() const noexcept { return mCachedWrapPolygon.get(); }

    static void obRegister(OBRegistry&);

    // The property whose change drops the wrap caches.
    static constexpr int32_t kWrapProperty = 521;

protected:
    HXWContainerLayout();

private:
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    Ref<RVDBezierPath> impl_computeWrapPath();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts() { return {}; }
    void impl_childLayoutCreated(RVDLayout*) {}
    void impl_updateChildrenFromInfo();
    bool childrenMatch(const std::vector<Ref<OBObject>>& wanted) const;
    Ref<RVDLayout> layoutForEntry(OBObject* entry);
    void impl_invalidate();
    void impl_dragBy(GFPoint delta);
    void impl_setGeometry(Ref<RVDLayoutGeometry> geometry);
    void impl_processChangedProperty(int32_t property);
    void impl_parentDidChange();

    Ref<RVDWrapPolygon> mCachedWrapPolygon;
    Ref<RVDBezierPath> mCachedWrapPath;
    Ref<RVDBezierPath> mCachedExternalWrapPath;
};

// A size-class flag of the layout's presentation ("isCompactHeight", "isCompactWidth"): the layout controller's own
// answer to the layout selector (an offscreen one's come from the presentation), else the canvas's controller's or
// the canvas's to the canvas selector; NO when none answers.
bool HXWLayoutAsksSizeClass(const RVDLayout* layout, const char* layoutSelector, const char* canvasSelector);
