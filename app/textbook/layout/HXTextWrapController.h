#pragma once
// The textbook's text wrapper: when a column begins it collects the drawables
// above the text in the page's drawing order, and cuts each line into the
// segments left between them by each one's wrap type, side and fit. Segments
// narrower than 20 points are dropped and at most 128 are made; a drawable
// whose frame is not finite meets no line. Subclasses say where the drawables
// and their drawing order come from.

#include "app/textbook/layout/HXTextWrapCookie.h"

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrap.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RVDLayout;

class HXTextWrapController : public OBObject, public RVWPTextWrap {
public:
    static constexpr double kMinimumSegmentWidth = 20;
    static constexpr uint64_t kMaxSegments = 128;

    static Ref<HXTextWrapController> make() { return adopt(new HXTextWrapController()); }

    Ref<OBObject> beginWrappingToColumn_target_hasWrapables(RVWPColumn* column, RVWPLayoutTarget* target,
                                                            bool* hasWrapables) override;
    uint64_t splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>& wrappableAttachments,
        bool ignoreFloatingGraphics, bool* floatingCausedWrap, double* skipHint, OBObject* userInfo) override;

    // Abstract here: reported, none and 0.
    virtual std::vector<Ref<RVDLayout>> floatingDrawableLayoutsForTarget(RVWPLayoutTarget* target);
    virtual uint64_t zOrderOfDrawable_forTarget(OBObject* drawableInfo, RVWPLayoutTarget* target);
    virtual bool p_shouldTextFlowAroundWrappable_inTarget_inColumn(const HXWrapObstacle&, RVWPLayoutTarget*, RVWPColumn*) {
        return true;
    }

    // A line (root coordinates) cut around the obstacles into the buffer of kMaxSegments; the count.
    // The skip hint and the flag, when given, are raised as the obstacles ask.
    uint64_t splitLineAroundObstacles(GFRect line, const std::vector<HXWrapObstacle>& obstacles, GFRect* segments,
                                      bool* floatingCausedWrap, double* skipHint, RVWPLayoutTarget* target,
                                      RVWPColumn* column);
    // The pieces of the line one contour leaves (0, 1 or 2, or the polygon splitter's).
    static uint64_t p_splitLine_lineSegmentRects_wrappable(GFRect line, GFRect* pieces, const HXWrapObstacle& obstacle);

    static void obRegister(OBRegistry&);

protected:
    HXTextWrapController() = default;
};
