#pragma once
// The layout of a content node's one tall page in flow: one flow body layout
// per chunk of the page controller's table, all laid out by one text layout
// manager over the body storage. Chunks are laid out on request around a
// reading position (or from the top or the bottom) and, while the page is on a
// canvas, one more every quarter second, nearest the middle of the visible
// area first, until all are laid out. Gutter drawables are placed after each
// request: beside their line 24 points apart, or in compact flow stacked under
// their chunk's text.
//
// The timer is a run-loop timer on the main run loop that holds this layout
// weakly; it lives from being added to an on-screen layout controller until
// removal from it, or until the page controller is torn down.

#include "app/textbook/layout/HXFlowBodyLayout.h"
#include "app/textbook/layout/HXPageLayout.h"

#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"

#include "platform/frameworks/rvreading/textlayout/RVWPLayoutOwner.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

#include <cstdint>
#include <map>
#include <vector>

class HXFlowPageController;
class HXWGutterDrawableStorage;
class HXWGutterObjectPositioning;
class OBRegistry;
class RVWPColumn;

class HXFlowPageLayout : public HXPageLayout, public RVWPLayoutOwner, public RVWPStyleProvider {
public:
    static constexpr double kLayoutInterval = 0.25;
    static constexpr double kGutterSpacing = 24;
    static constexpr double kUnscaledPageWidth = 768;

    static Ref<HXFlowPageLayout> make() { return adopt(new HXFlowPageLayout()); }
    ~HXFlowPageLayout() override;

    // The page controller as the flow page controller it must be; none otherwise (reported).
    HXFlowPageController* flowPageController() const;
    // The chunks' layouts, in chunk order (made by the first validation).
    const std::vector<Ref<HXFlowBodyLayout>>& flowBodyLayouts() const noexcept { return _flowBodyLayouts; }
    RVWPLayoutManager* layoutManager() const noexcept { return _layoutManager.get(); }
    // The background timer while it runs; none otherwise.
    OBTimer* layoutTimer() const noexcept { return _layoutTimer.get(); }
    // Stops the timer for good: the page controller is going away.
    void stopBackgroundLayout();

    // Requests of the flow page controller. Paddings are in-out: on return they hold what is still
    // missing above and below.
    void layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(uint64_t bodyIndex, double offsetFromTop,
                                                                  double* padAbove, double* padBelow);
    void layoutContentFromBottom(double* padAbove);
    void layoutContentFromTop(double* padBelow);
    // The not-found index when no chunk shows text in the rect (page coordinates).
    uint64_t firstBodyCharacterIndexOverlappingPageRect(GFRect rect) const;
    // Lays out the chunk holding the index first; the zero point when none holds it.
    GFPoint originOfCharacterIndex(uint64_t index);
    // The first laid-out line at or after the index whose middle lies below the rect's top; its location
    // is not found when none does.
    OBRange firstLineInRect_fromCharIndex(GFRect rect, uint64_t charIndex);
    // From the page's rep: a chunk in sight that is not laid out asks the canvas for a layout soon.
    void canvasDidScroll();
    bool isMaxXEdgeObscured() const noexcept { return _maxXEdgeObscured; }
    void setMaxXEdgeObscured(bool obscured) { _maxXEdgeObscured = obscured; }

    // Background tick: lays out the unlaid chunk nearest the middle of the visible area; stops the timer
    // once every chunk is laid out.
    void p_layoutNextBodyLayout();
    // Lays one chunk out unless it is laid out and its text is clean; a first layout stores its height.
    void p_layoutBodyLayout(HXFlowBodyLayout* bodyLayout);

    // Gutter drawables.
    HXWGutterDrawableStorage* gutterDrawableStorage();
    const std::vector<Ref<OBObject>>& sortedGutterDrawables();
    uint64_t firstBodyIndexNeedingGutterLayout() const noexcept { return _firstBodyIndexNeedingGutterLayout; }
    // Compact flow: the chunk a gutter drawable is stacked under; none when it is not assigned.
    HXFlowBodyLayout* assignedGutterLayoutForInfo(const OBObject* info) const;
    void p_layoutGutterDrawables();
    void p_layoutGutterDrawablesForBodyLayout(HXFlowBodyLayout* bodyLayout);
    double p_heightOfGutterDrawablesForBodyLayout(HXFlowBodyLayout* bodyLayout);

    // Floating drawables on a page not 768 points wide are scaled by width ÷ 768 when the host asks.
    Ref<RVDLayoutGeometry> adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout* layout);
    Ref<RVDLayoutGeometry> adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                           RVDLayoutGeometry* layoutGeometry,
                                                                           RVDLayout* layout);

    // The page layout's questions, answered for chunks.
    GFRect bodyRectForChildLayout(const RVDLayout* child) const override;
    bool wantsNormalBodyLayouts() const override { return false; }
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    HXModelBodyTextInfo* bodyInfo() const;
    RVWPStyleProvider* styleProvider() { return this; }

    // RVWPLayoutOwner.
    bool caresAboutStorageChanges() override { return true; }
    RVWPTextWrap* textWrapper() override { return nullptr; }
    RVWPLineHintCollection* lineHintsForTarget(RVWPLayoutTarget*) override { return nullptr; }
    void layoutManagerNeedsLayout(RVWPLayoutManager*) override {}
    void layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(RVWPLayoutManager*, int64_t, uint64_t) override {}
    bool invalidateOnExactTextRangeLayout() const { return true; }

    // RVWPStyleProvider: the body's style, with paragraph property 91 forced to 0 where it is set.
    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;

    static void obRegister(OBRegistry&);

protected:
    HXFlowPageLayout() = default;

private:
    void impl_initWithInfo(RVDInfo* info);
    void impl_validate();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout*) { return {}; }
    OBClass* impl_repClassOverride();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    void impl_willBeRemovedFromLayoutController(RVDLayoutController* controller);

    bool isCompactFlow() const;
    bool hasBodyFlow() const;
    bool onScreen(RVDLayoutController* controller) const;
    double gutterOverhang() const;
    double layoutUpward(uint64_t from, double amount);
    double layoutDownward(uint64_t from, double amount);
    void layoutChunk(uint64_t index);
    void invalidatePositionsFrom(uint64_t index);
    OBObject* canvasController() const;
    bool visibleRectInRoot(GFRect* rect) const;
    bool isCanvasScrolling() const;
    GFRect chunkFrameInRoot(uint64_t index) const;
    uint64_t nearestUnlaidChunk(double centre) const;
    bool isFloatingLayout(const RVDLayout* layout);
    bool scalesFloatingLayouts();
    double scaleForPageWidth() const;
    RVDLayout* gutterLayoutFor(OBObject* info);
    void moveGutterLayout(RVDLayout* layout, double dy);
    void placeRegularGutterDrawables();
    void placeGutterDrawable(RVDLayout* layout, uint64_t charIndex, double offsetY, RVWPColumn* column,
                             HXFlowBodyLayout& bodyLayout);
    double offsetAfterGutterDrawable(RVDLayout* layout, double offset) const;
    void assignGutterInfo(const OBObject* info, HXFlowBodyLayout* bodyLayout);
    bool isGutterInfoAssigned(const OBObject* info) const;

    Ref<RVWPLayoutManager> _layoutManager;
    Ref<OBObject> _styleProviderObject;  // hands the manager this layout's styles without holding it
    Ref<OBTimer> _layoutTimer;
    std::vector<Ref<HXFlowBodyLayout>> _flowBodyLayouts;
    Ref<HXWGutterDrawableStorage> _gutterStorage;
    bool _gutterStorageFound = false;
    std::vector<Ref<OBObject>> _sortedGutterDrawables;
    bool _gutterDrawablesSorted = false;
    uint64_t _firstBodyIndexNeedingGutterLayout = OBNotFound;
    bool _maxXEdgeObscured = false;
    // Compact flow: gutter drawable info (by identity, held) -> the chunk it is stacked under.
    struct Assignment {
        Ref<OBObject> info;
        HXFlowBodyLayout* bodyLayout;
    };
    std::map<const OBObject*, Assignment> _assignedGutterLayouts;
    // Where gutter drawables were placed, answered when they are validated again.
    struct Placement {
        Ref<RVDLayout> layout;
        Ref<RVDLayoutGeometry> geometry;
    };
    std::map<const RVDLayout*, Placement> _gutterPlacements;
};
