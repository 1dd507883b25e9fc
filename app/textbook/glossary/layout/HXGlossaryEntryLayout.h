#pragma once
// The layout of one glossary entry on its canvas: the header, the definition body with its floating drawables,
// and a footer of related terms and index links (each under a title and a divider line), stacked down one
// column. Every measure comes from the screen showing it, through its style provider; the geometry itself is
// plain arithmetic over the portions' heights. The entry is the parent and the column provider of its text
// layouts, and places them, the footer titles and the dividers.

#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutRequirementsProvider.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutParent.h"

#include <utility>
#include <vector>

class HXGlossaryDividerLayout;
class HXGlossaryEntryInfo;
class HXGlossaryTextWrapController;
class HXGlossaryWPLayout;
class HXWLabelControlLayout;
class OBRegistry;
class RVUColor;

class HXGlossaryEntryLayout : public RVDLayout,
                              public RVWPColumnMetrics,
                              public RVWPLayoutParent,
                              public HXGlossaryLayoutRequirementsProvider,
                              public RVDLayoutGeometryProvider {
public:
    static constexpr double kFooterTitleHeight = 28;
    static constexpr double kFooterDividerOffset = 51;
    static constexpr double kMaxAutoGrowHeight = 4096;

    static Ref<HXGlossaryEntryLayout> make();
    ~HXGlossaryEntryLayout() override;

    HXGlossaryEntryInfo* entryInfo() const;
    OBObject* layoutStyleProvider() const { return mLayoutStyleProvider.lock().get(); }
    // Rebuilds the children for what the new provider includes.
    void setLayoutStyleProvider(OBObject* provider);

    // Made on first use when the entry has the part; none without it.
    HXGlossaryWPLayout* headerLayout();
    HXGlossaryWPLayout* bodyLayout();
    HXGlossaryWPLayout* relatedTermsLayout();
    HXGlossaryWPLayout* indexLayout();
    // Made once the entry has floating drawables and the style lays them out; kept from then on.
    RVDLayout* floatingLayout();
    HXWLabelControlLayout* relatedTermsLabelLayout();
    HXWLabelControlLayout* indexLabelLayout();
    HXGlossaryDividerLayout* relatedTermsDividerLayout();
    HXGlossaryDividerLayout* indexDividerLayout();
    void setRelatedTermsLabelLayout(HXWLabelControlLayout* layout);
    void setIndexLabelLayout(HXWLabelControlLayout* layout);
    void setRelatedTermsDividerLayout(HXGlossaryDividerLayout* layout);
    void setIndexDividerLayout(HXGlossaryDividerLayout* layout);

    double footerOffset() const noexcept { return mFooterOffset; }
    bool p_shouldHaveFloatingLayout();
    bool shouldWrapAgainstFloatingDrawables();
    int32_t p_portionForLayout(const OBObject* layout);
    HXGlossaryWPLayout* p_layoutForPortion(int32_t portion) const;
    double p_heightForPortion(int32_t portion);
    double p_topCoordinateForPortion(int32_t portion);
    void p_updateFloatingPositionsIfRequired();
    int32_t p_portionCount();

    // The provider's answers, a size that is not finite or is negative counting as 0.
    int32_t floatingStyle();
    double valueForDistance(int32_t kind);
    double p_columnMargin() { return valueForDistance(HXGlossaryEntryDistanceColumnMargin); }
    GFRect p_viewFrameBasedOnStyle();
    GFRect p_unscaledViewFrameBasedOnStyle();
    GFRect p_columnFrameBasedOnStyle();
    GFRect columnFrame() { return p_columnFrameBasedOnStyle(); }
    Ref<RVUColor> backgroundColor();
    GFRect footerTermsTitleFrame() { return footerTitleFrame(HXGlossaryEntryPortionRelatedTerms); }
    GFRect footerTermsDividerFrame() { return footerDividerFrame(HXGlossaryEntryPortionRelatedTerms); }
    GFRect footerIndexTitleFrame() { return footerTitleFrame(HXGlossaryEntryPortionIndex); }
    GFRect footerIndexDividerFrame() { return footerDividerFrame(HXGlossaryEntryPortionIndex); }

    std::vector<Ref<RVDLayout>> reliedOnLayouts();
    std::vector<Ref<RVDLayout>> reliedOnLayoutsForLayout(RVDLayout* layout) override;

    // Where a floating drawable stands in stacked style: its place from its info moved by this offset;
    // false when it is not stacked.
    bool stackedOffsetForFloatingLayout(const RVDLayout* layout, GFPoint* offset) const;

    // Column metrics: one column as wide as the entry info's geometry.
    uint64_t columnCount() override { return 1; }
    double widthForColumnIndex_bodyWidth(uint64_t index, double bodyWidth) override;
    double gapForColumnIndex_bodyWidth(uint64_t, double) override { return 0; }
    double positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t, double, double*, double*) override { return 0; }
    GFSize adjustedInsets() { return {0, 0}; }
    // Text-layout parent.
    RVWPColumnMetrics* columnMetricsForLayout(OBObject*) override { return this; }
    using RVDLayout::maximumFrameSizeForChild;
    GFSize maximumFrameSizeForChild(OBObject* child) override;
    uint32_t autosizeFlagsForTextLayout(OBObject*) { return 3; }
    int32_t verticalAlignmentForTextLayout(OBObject*) { return 0; }
    void invalidateForAutosizingTextLayout(OBObject*) {}
    std::vector<Ref<OBObject>> dependentsOfTextLayout(OBObject*) { return {}; }
    OBClass* repClassForTextLayout(OBObject* layout);
    double maxAutoGrowHeightForTextLayout(OBObject*) { return kMaxAutoGrowHeight; }
    GFRect autosizedFrameForTextLayout_textSize(OBObject* layout, GFSize textSize);
    GFRect nonAutosizedFrameForTextLayout(OBObject* layout);
    // Where the text layout stands after the last geometry pass: its autosized frame, below the free space
    // above the footer for a footer portion.
    GFRect placedFrameForTextLayout_textSize(OBObject* layout, GFSize textSize);
    // A new wrap controller on every call.
    Ref<HXGlossaryTextWrapController> textWrapper();

    // The footer titles and dividers are placed here; other children place themselves.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    HXGlossaryEntryLayout();

private:
    HXGlossaryEntryLayoutStyleProvider* provider() const;
    HXGlossaryWPLayout* portionLayout(Ref<HXGlossaryWPLayout>& slot, OBObject* part);
    // The portion's layout, made when the entry has the part.
    HXGlossaryWPLayout* madeLayoutForPortion(int32_t portion);
    HXWLabelControlLayout* labelLayout(Ref<HXWLabelControlLayout>& slot, uint64_t tag);
    HXGlossaryDividerLayout* dividerLayout(Ref<HXGlossaryDividerLayout>& slot);
    bool includesPortion(int32_t portion);
    double topMargin(int32_t portion);
    double defaultHeight(int32_t portion);
    double contentsScale() const;
    GFRect footerTitleFrame(int32_t portion);
    GFRect footerDividerFrame(int32_t portion);
    void placeFooterLayout(RVDLayout* layout, int32_t portion);

    void impl_updateChildrenFromInfo();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout* child);
    GFSize impl_maximumFrameSizeForChild(RVDLayout* child);

    Weak<OBObject> mLayoutStyleProvider;
    Ref<HXGlossaryWPLayout> mHeaderLayout;
    Ref<HXGlossaryWPLayout> mBodyLayout;
    Ref<HXGlossaryWPLayout> mRelatedTermsLayout;
    Ref<HXGlossaryWPLayout> mIndexLayout;
    Ref<RVDLayout> mFloatingLayout;
    double mFooterOffset = 0;
    Ref<HXWLabelControlLayout> mRelatedTermsLabelLayout;
    Ref<HXWLabelControlLayout> mIndexLabelLayout;
    Ref<HXGlossaryDividerLayout> mRelatedTermsDividerLayout;
    Ref<HXGlossaryDividerLayout> mIndexDividerLayout;
    // The offsets of the stacked drawables from their own places, as the last pass stacked them.
    std::vector<std::pair<const RVDLayout*, GFPoint>> mStackedOffsets;
};
