#pragma once
// The caption of a gallery's current item, for galleries whose items have
// captions of their own: the parent of the caption's text layout, placed at the
// gallery's caption position inside its margins, as tall as the text. It asks
// the gallery's layout (its delegate) for everything; each change of item
// invalidates it so the new caption is laid out.

#include "app/textbook/widgets/HXWContainerLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutParent.h"

#include <vector>

class HXWGalleryCaptionLayoutDelegate;
class OBClass;
class RVWPLayout;
class RVWPStorage;

class HXWGalleryCaptionLayout : public HXWContainerLayout,
                                public RVWPLayoutParent,
                                public RVWPColumnMetrics,
                                public RVDLayoutGeometryProvider {
public:
    // "initWithDelegate:": no info; the delegate, the gallery's layout, is not held.
    static Ref<HXWGalleryCaptionLayout> makeWithDelegate(OBObject* delegate);
    ~HXWGalleryCaptionLayout() override;

    HXWGalleryCaptionLayoutDelegate* delegate() const;
    OBObject* delegateObject() const { return _delegate.lock().get(); }  // "delegate"
    // The caption's text layout; none without a caption.
    RVWPLayout* textLayout() const;
    // The current item changed: the frame and the text are made again.
    void captionStorageUpdated();

    // Text-layout parent.
    RVWPColumnMetrics* columnMetricsForLayout(OBObject*) override { return this; }
    using RVDLayout::maximumFrameSizeForChild;
    GFSize maximumFrameSizeForChild(OBObject* child) override;
    uint32_t autosizeFlagsForTextLayout(OBObject*) { return 3; }
    int32_t verticalAlignmentForTextLayout(OBObject*) { return 0; }
    void invalidateForAutosizingTextLayout(OBObject*) { invalidate(); }
    GFRect nonAutosizedFrameForTextLayout(OBObject*) { return GFRectZero; }
    GFRect autosizedFrameForTextLayout_textSize(OBObject* layout, GFSize textSize);
    std::vector<Ref<OBObject>> dependentsOfTextLayout(OBObject*) { return {Ref<OBObject>(this)}; }
    OBClass* repClassForTextLayout(OBObject*) { return nullptr; }
    OBObject* styleProviderForLayout(OBObject* layout);
    OBObject* p_wpLayoutParent() const;

    // Column metrics: one column the width of the body.
    GFSize adjustedInsets() { return {0, 0}; }
    uint64_t columnCount() override { return 1; }
    double widthForColumnIndex_bodyWidth(uint64_t, double) override { return 0; }
    double gapForColumnIndex_bodyWidth(uint64_t, double) override { return 0; }
    double positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth, double* outWidth,
                                                            double* outGap) override;
    bool alwaysStartsNewTarget() override { return false; }
    bool shrinkTextToFit() override { return false; }
    bool columnsAreLeftToRight() override { return true; }

    // The caption's text is placed here, laid out to the caption's width.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    HXWGalleryCaptionLayout() = default;
    RVWPStorage* captionStorage() const;
    double margin() const;
    // The caption's width less the margins; 0 when that is not a positive number.
    double textWidth() const;
    double textHeight(RVWPLayout* text);

    std::vector<Ref<OBObject>> impl_childrenForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();

    Weak<OBObject> _delegate;
    // The text layout of the caption last shown, kept while the caption stays.
    Ref<RVWPLayout> _textLayout;
};
