#pragma once
// The layout of a review widget. It owns the quiz's layout tree: a paged stage
// with one page per question (and a summary page after several), each page a
// vertically scrolling canvas over a stack of question number, prompt,
// divider and the question's own layout; and below the stage the bar of
// previous, next and check buttons. The stacks, the question layouts, the
// summary and the bar ask it their sizes, paddings, styles and colours, and
// how many answers are right. The page the reader saw last comes back from the
// widget's stored record.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <map>
#include <vector>

class HXDocumentRoot;
class HXWControlContainer;
class HXWPagedCanvasControlLayout;
class HXWReviewInfo;
class HXWReviewQuestion;
class HXWScrollableCanvasControlLayout;
class RVUColor;
class RVWPStorage;

class HXWReviewLayout : public HXWContainerLayout,
                        public HXWWidgetLayout,
                        public HXWStackedControlContainerLayoutDelegate,
                        public RVDLayoutGeometryProvider {
public:
    enum Tag : uint64_t {
        kStageTag = 0,
        kControlsTag = 1,
        kPageTag = 2,
        kScrollablePageTag = 3,
        kQuestionStackTag = 4,
        kSummaryContainerTag = 5,
    };
    // "HXWReviewQuestionLayoutMode"
    enum QuestionLayoutMode : int64_t { kRegular = 0, kCompactWidth = 1, kCompactHeight = 2 };
    static constexpr GFFloat kControlsGap = 10;
    static constexpr GFFloat kControlsHeight = 34;
    static constexpr GFFloat kControlsPanelInset = 24;
    static constexpr GFFloat kMinimumBottomPanel = 54;
    static constexpr GFFloat kStackSideInset = 15;
    static constexpr GFFloat kStackInset = 13, kCompactStackInset = 7;
    static constexpr GFFloat kAfterNumber = 5;
    static constexpr GFFloat kAfterPrompt = 14, kCompactAfterPrompt = 7;

    static Ref<HXWReviewLayout> makeWithInfo(RVDInfo* info);
    ~HXWReviewLayout() override;

    HXWReviewInfo* reviewInfo() const;
    // The root whose user-data store holds the widget's records: the canvas's document root, when it is a
    // textbook's.
    HXDocumentRoot* documentRoot() const;
    // A canvas controller's document root (its own answer, else its delegate's), when it is a textbook's.
    static HXDocumentRoot* documentRootOfCanvasController(OBObject* icc);

    // HXWWidgetLayout.
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;
    bool isExpandedOnly() const;
    bool usePhoneLayout() const;
    bool p_useCompactPadding() const;
    bool hasTitle() const;

    // Pages.
    uint64_t numberOfStagePages() const;
    uint64_t questionCount() const;
    uint64_t questionIndex() const noexcept { return _questionIndex; }
    void setQuestionIndex(uint64_t index);  // a change invalidates the children
    std::vector<Ref<OBObject>> infosForStagePages(OBRange range) const;  // none past the pages
    std::vector<Ref<OBObject>> infosForScrollablePage(uint64_t page) const;
    OBObject* layoutForQuestion(const HXWReviewQuestion* question);
    OBObject* questionLayoutAtPage(uint64_t page);
    OBObject* dividerLayoutAtPage(uint64_t page);
    RVWPStorage* questionNumberStorageAtPageIndex(uint64_t page);
    RVWPStorage* summaryTitleStorage();
    OBObject* summaryLayout();  // made on first use, none until its class exists

    // Geometry.
    GFRect stageFrame() const noexcept { return _stageFrame; }
    double stageCornerRadius() const noexcept { return _stageCornerRadius; }
    GFRect controlsFrame() const;
    GFSize controlsSizeWithPanelWidth(double width) const { return {GFFloat(width - kControlsPanelInset), kControlsHeight}; }
    GFSize minimumContentSize() const { return {768, 704}; }
    GFSize maximumContentSize() const;
    HXWPagedCanvasControlLayout* stageCanvasLayout() const noexcept { return _stageCanvasLayout.get(); }
    RVDLayout* controlsLayout() const noexcept { return _controlsLayout.get(); }
    const std::vector<Ref<HXWControlContainer>>& stagePages() const noexcept { return _stagePages; }
    const std::vector<Ref<HXWScrollableCanvasControlLayout>>& scrollableCanvasLayouts() const noexcept {
        return _scrollableCanvasLayouts;
    }
    const std::vector<Ref<HXWControlContainer>>& questionStackedContainers() const noexcept { return _questionStackedContainers; }
    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    std::vector<Ref<RVDLayout>> dependentLayouts() const;
    void invalidateSize();  // "invalidateSize": the question layouts too
    void invalidateQuestionLayouts();

    // Colours of the control bar.
    Ref<RVUColor> primaryColor();
    Ref<RVUColor> disabledPrimaryColor();

    // Control containers.
    std::vector<Ref<OBObject>> controlContainerChildInfosForLayout(OBObject* container);
    std::vector<Ref<OBObject>> controlContainerAdditionalChildLayouts(OBObject* container);
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject* container) override;

    // Stacked containers (the question pages).
    GFFloat stackedControlContainerWidth(OBObject*) override { return _stageFrame.size.width; }
    GFPoint stackedControlContainerOrigin(OBObject*) override { return {0, 0}; }
    GFEdgeInsets stackedControlContainerInsets(OBObject*) override;
    GFFloat stackedControlContainerMinHeight(OBObject*) override { return _stageFrame.size.height; }
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject* container, RVDLayout* layout) override;
    Ref<RVDLayoutGeometry> stackedControlContainer_layoutGeometryForLayout(OBObject* container, RVDLayout* layout) override;
    bool stackedControlContainer_isHeightFlexibleForLayout(OBObject* container, RVDLayout* layout) override;
    GFFloat stackedControlContainer_minHeightForChildLayout(OBObject* container, RVDLayout* layout) override;
    GFFloat stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight(OBObject* container, RVDLayout* layout,
                                                                                 GFFloat fixed) override;

    // Question layouts.
    int64_t questionLayoutMode(OBObject* questionLayout) const;
    GFSize questionLayoutSize(OBObject* questionLayout) const;
    GFSize questionAnswersLayoutSize(OBObject* questionLayout) const;

    // Summary.
    bool reviewSummaryShouldShowResults() { return p_haveAnswersBeenCheckedForAllQuestions(); }
    uint64_t reviewSummaryQuestionCount() const { return questionCount(); }
    uint64_t reviewSummaryCorrectCount() { return p_countCorrectAnswers(); }
    OBObject* reviewSummaryContext() const;
    Ref<RVSStyle> reviewSummaryResultsParagraphStyle() { return summaryStyle(28, true, 0); }
    Ref<RVSStyle> reviewSummaryCheckingParagraphStyleWithIndent(double indent) { return summaryStyle(24, false, indent); }
    Ref<RVSStyle> reviewSummaryInstructionalParagraphStyle() { return summaryStyle(21, false, 0); }
    Ref<RVSStyle> reviewSummaryTitleParagraphStyle() { return summaryStyle(14, true, 0); }
    uint64_t p_countCorrectAnswers();
    bool p_haveAnswersBeenCheckedForAllQuestions();
    uint64_t p_initialQuestionIndex();

    static void obRegister(OBRegistry&);

private:
    HXWReviewLayout() = default;
    void p_invalidateExternal();
    void p_updatePageLayouts();
    Ref<RVSStyle> summaryStyle(double size, bool bold, double indent) const;
    Ref<RVUColor> p_contrastingColor() const;
    uint64_t pageOfContainer(const OBObject* container, uint64_t tag) const;  // OBNotFound when another's
    Ref<OBObject> makeByName(const char* className) const;

    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void impl_updateChildrenFromInfo();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    bool impl_dependentsRelyOnSize() { return true; }

    Weak<OBObject> _delegate;
    Ref<RVUColor> _primaryColor;
    Ref<RVUColor> _disabledPrimaryColor;
    GFRect _stageFrame = GFRectZero;
    double _stageCornerRadius = 0;
    uint64_t _questionIndex = OBNotFound;
    Ref<HXWPagedCanvasControlLayout> _stageCanvasLayout;
    Ref<RVDLayout> _controlsLayout;
    std::vector<Ref<HXWControlContainer>> _stagePages;
    std::vector<Ref<HXWScrollableCanvasControlLayout>> _scrollableCanvasLayouts;
    std::vector<Ref<HXWControlContainer>> _questionStackedContainers;
    std::map<uint64_t, Ref<OBObject>> _questionLayouts;
    std::map<uint64_t, Ref<OBObject>> _dividerLayouts;
    std::map<uint64_t, Ref<RVWPStorage>> _questionNumberStorages;
    Ref<OBObject> _summaryLayout;
    Ref<RVWPStorage> _summaryTitleStorage;
};
