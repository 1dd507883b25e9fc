#pragma once
// A text wrapper: told when the layout begins a column, then asked for each line
// which segments of it are free of the drawables floating over the text.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class RVWPColumn;
class RVWPDrawableAttachment;
class RVWPLayoutTarget;

inline constexpr uint64_t RVWPTextWrapMaxSegments = 128;

class RVWPTextWrap {
public:
    virtual ~RVWPTextWrap() = default;
    // "beginWrappingToColumn:target:hasWrapables:": the cookie handed back with every line of the column.
    virtual Ref<OBObject> beginWrappingToColumn_target_hasWrapables(RVWPColumn* column, RVWPLayoutTarget* target,
                                                                    bool* hasWrapables) = 0;
    // The free segments of the line (target coordinates) into the buffer of RVWPTextWrapMaxSegments,
    // left to right; their count. With none, the skip hint says how far down to try again.
    virtual uint64_t splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>& wrappableAttachments,
        bool ignoreFloatingGraphics, bool* floatingCausedWrap, double* skipHint, OBObject* userInfo) = 0;
    virtual double nextUnobstructedSpanStartingAt_wrappableAttachments_userInfo(
        GFRect rect, const std::vector<Ref<RVWPDrawableAttachment>>& wrappableAttachments, OBObject* userInfo) {
        (void)rect, (void)wrappableAttachments, (void)userInfo;
        return 0;
    }
};
