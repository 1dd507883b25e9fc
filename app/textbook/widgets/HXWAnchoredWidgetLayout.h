#pragma once
// The layout of a widget inline in body text: a vertical stack (the adornment's
// top texts, the widget at its ideal size, the bottom texts) over the
// adornment's background, centred in the text column with side insets set by
// the screen's size class and the column count. It is the stack's delegate and
// the wrapped widget layout's delegate (mode 3, inline).

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/HXWWidgetStackOwner.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWWidgetAdornmentInfo;

class HXWAnchoredWidgetLayout : public HXWContainerLayout,
                                public HXWStackedControlContainerLayoutDelegate,
                                public HXWWidgetLayoutDelegate,
                                public HXWWidgetStackOwner,
                                public RVDLayoutGeometryProvider {
public:
    // Room without a parent layout to ask.
    static constexpr GFSize kDefaultContainerSize{300, 400};
    static constexpr GFFloat kMaxContentPadding = 10;
    static constexpr GFFloat kMinWidgetWidth = 100;
    static constexpr GFFloat kExtraHeight = 16;

    static Ref<HXWAnchoredWidgetLayout> makeWithInfo(RVDInfo* info);
    ~HXWAnchoredWidgetLayout() override;

    RVDLayout* widgetLayout() const noexcept { return _widgetLayout.get(); }            // "widgetLayout"
    // "stackInfo": the stacked control container of the widget canvases (made by class name), none without them.
    RVDInfo* stackInfo() const noexcept { return _stackInfo.get(); }
    RVDLayout* widgetStackLayout() const noexcept { return _widgetStackLayout.get(); }  // "widgetStackLayout"
    void setWidgetStackLayout(RVDLayout* layout);                                        // "setWidgetStackLayout:"
    OBObject* stackHost() const { return _stackHost.lock().get(); }                      // "stackHost"
    GFEdgeInsets widgetInsets() const noexcept { return _widgetInsets; }                 // "widgetInsets"

    GFFloat _adjustedContentPadding() const;   // at most 10; a negative one reads as 0
    void _computeInsets();
    RVDLayout* _stackLayout() const;
    // The stack placed now: its height, insets included (0 without a stack).
    GFFloat placeStack() const;
    GFSize _containerSize() { return _containerSizeClampWidth(true); }
    GFSize _containerSizeClampWidth(bool clamp);
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts": the background's layout
    // Whether the screen is compact that way, as the layout controller or the canvas's controller says.
    bool isCompactHeight() const;
    bool isCompactWidth() const;

    // RVDLayoutGeometryProvider: the background's frame, between the insets; none for others.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    // HXWWidgetStackOwner.
    void widgetStackInvalidateChildren() override;
    GFFloat widgetStackWidth() override;
    // The stack's questions.
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject* stack) override;
    GFFloat stackedControlContainerWidth(OBObject*) override { return _containerSize().width; }
    GFPoint stackedControlContainerOrigin(OBObject*) override;
    GFEdgeInsets stackedControlContainerInsets(OBObject*) override { return _widgetInsets; }
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) override { return isCompactHeight() ? 5 : 10; }
    Ref<RVDLayoutGeometry> stackedControlContainer_layoutGeometryForLayout(OBObject* stack, RVDLayout* child) override;
    int64_t stackedControlContainer_alignmentForLayout(OBObject*, RVDLayout*) override { return HXWStackAlignCenter; }
    Ref<OBObject> stackedControlContainer_styleProviderForLayout(OBObject* stack, RVDLayout* child) override;
    Ref<OBObject> stackedControlContainer_styleProviderForStorage(OBObject* stack, RVWPStorage* storage) override;
    bool stackedControlContainer_isHeightFlexibleForLayout(OBObject*, RVDLayout* child) override {
        return child && child == _widgetLayout.get();
    }
    GFFloat stackedControlContainer_heightForFlexibleLayout_withTotalFixedHeight(OBObject*, RVDLayout*, GFFloat fixed) override;
    bool stackedControlContainer_allowsLastLineTruncationForLayout(OBObject*, RVDLayout*) override { return true; }
    int64_t stackedControlContainer_maxLineCountForLayout(OBObject* stack, RVDLayout* child) override;
    GFFloat stackedControlContainer_minHeightForChildLayout(OBObject* stack, RVDLayout* child) override;
    // The wrapped widget's layout delegate: inline.
    int64_t widgetLayoutMode(OBObject*) override { return HXWWidgetLayoutModeInline; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return true; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    GFRect widgetLayoutBounds() override { return GFRectZero; }

    static void obRegister(OBRegistry&);

private:
    HXWAnchoredWidgetLayout() = default;
    void impl_initWithInfo(RVDInfo* info);
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    void impl_willBeRemovedFromLayoutController(RVDLayoutController* controller);
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    void impl_updateChildrenFromInfo();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout* child);
    RVDInfo* wrappedInfo() const;
    HXWWidgetAdornmentInfo* adornment() const;
    RVDLayout* childLayoutForInfo(const RVDInfo* info, const RVDAbstractLayout* parent) const;
    bool askSizeClass(const char* layoutSelector, const char* canvasSelector) const;
    Ref<OBObject> styleProviderFor(RVWPStorage* storage);

    Ref<RVDLayout> _widgetLayout;
    Ref<RVDInfo> _stackInfo;
    Ref<RVDLayout> _widgetStackLayout;
    Weak<OBObject> _stackHost;
    GFEdgeInsets _widgetInsets{};
};
