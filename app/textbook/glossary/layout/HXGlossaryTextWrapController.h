#pragma once
// The text wrapper of a glossary entry: only the definition's text wraps, only when the floating drawables
// stand beside it, and then around every one of them (the text is below them all).
//
// The text engine fills its own box target, which is no layout; the wrapper measures lines against the
// drawables in root coordinates, so the entry's text layouts hand it a stand-in target that is placed
// where the text layout is and knows it (HXGlossaryTextWrapTarget, through HXGlossaryTextWrapAdapter).

#include "app/textbook/layout/HXTextWrapController.h"

#include "platform/frameworks/rvreading/layout/RVDAbstractLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"

class HXGlossaryWPLayout;
class OBRegistry;

class HXGlossaryTextWrapController : public HXTextWrapController {
public:
    static Ref<HXGlossaryTextWrapController> make() { return adopt(new HXGlossaryTextWrapController()); }

    std::vector<Ref<RVDLayout>> floatingDrawableLayoutsForTarget(RVWPLayoutTarget* target) override;
    // 0 for the definition's own text (its storage, or no info: the text layout has none of its own), 1 else.
    uint64_t zOrderOfDrawable_forTarget(OBObject* drawableInfo, RVWPLayoutTarget* target) override;

    // The entry's text layout a target stands for; none for other targets.
    static HXGlossaryWPLayout* textLayoutForTarget(RVWPLayoutTarget* target);

    static void obRegister(OBRegistry&);

private:
    HXGlossaryTextWrapController() = default;
};

// The engine's target of one column, seen from the root: placed as the text layout is, and naming it.
class HXGlossaryTextWrapTarget : public RVDAbstractLayout, public RVWPLayoutTarget {
public:
    static Ref<HXGlossaryTextWrapTarget> makeWithLayout_target(HXGlossaryWPLayout* layout, RVWPLayoutTarget* target);

    HXGlossaryWPLayout* textLayout() const noexcept { return mTextLayout; }

    RVWPColumnMetrics* columnMetricsForCharIndex_outRange(uint64_t index, OBRange* outRange) override;
    std::vector<Ref<RVWPColumn>> columns() override;
    void setColumns(std::vector<Ref<RVWPColumn>> columns) override;
    GFSize minSize() override;
    GFSize maxSize() override;
    GFSize currentSize() override;
    uint32_t autosizeFlags() override;
    bool isLastTarget() override;
    RVWPAttachmentLayout* layoutForInlineDrawable(RVWPDrawableAttachment* drawable) override;
    RVWPAttachmentLayout* validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) override;
    // Root coordinates back into the text layout's own.
    GFRect targetRectForCanvasRect(GFRect rect) override;

    static void obRegister(OBRegistry&);

private:
    HXGlossaryTextWrapTarget() = default;
    HXGlossaryWPLayout* mTextLayout = nullptr;  // the text layout filling the column outlives it
    RVWPLayoutTarget* mTarget = nullptr;
};

// What the entry's text layouts give the text engine: the entry's wrap controller, asked about the stand-in.
class HXGlossaryTextWrapAdapter : public RVWPTextWrap {
public:
    HXGlossaryTextWrapAdapter(HXGlossaryWPLayout* layout, Ref<HXGlossaryTextWrapController> controller)
        : mLayout(layout), mController(std::move(controller)) {}

    Ref<OBObject> beginWrappingToColumn_target_hasWrapables(RVWPColumn* column, RVWPLayoutTarget* target,
                                                            bool* hasWrapables) override;
    uint64_t splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>& wrappableAttachments,
        bool ignoreFloatingGraphics, bool* floatingCausedWrap, double* skipHint, OBObject* userInfo) override;

private:
    HXGlossaryWPLayout* mLayout;
    Ref<HXGlossaryTextWrapController> mController;
    std::vector<Ref<HXGlossaryTextWrapTarget>> mTargets;  // one per column begun, alive for its lines
};
