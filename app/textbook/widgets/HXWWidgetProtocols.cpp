// The widget base's protocols, registered once, and the delegate's answers for
// delegates that adopt the protocol in the runtime only.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/HXWPanelContentProvider.h"
#include "app/textbook/widgets/HXWWidgetHost.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/HXWWidgetStackHosting.h"
#include "app/textbook/widgets/HXWWidgetStackLayout.h"
#include "app/textbook/widgets/HXWWidgetStackOwner.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

// Registers through a free function because these protocols belong to no single class whose own
// obRegister could carry them.
OB_REGISTERS_FN(obRegisterHXWWidgetProtocols);

// The signatures are written out by hand and must agree with the C++ virtuals: one colon in the
// selector per argument, types in the same order. For example,
// widgetStack:maxLinesForWPLayout:withDefault: has three colons and takes OBObject*, RVDLayout*
// and int64_t. In HXWWidgetLayoutDelegate and HXWWidgetStackLayout the optional members are the
// ones with a default body in C++.
void obRegisterHXWWidgetProtocols(OBRegistry& r) {
    r.protocol("HXWWidgetInfo")
        .required<OBObject*()>("adornmentInfo")
        .required<void(OBObject*)>("setAdornmentInfo:");
    r.protocol("HXWWidgetLayout")
        .required<bool()>("isExpanded")
        .required<bool()>("isCompactFlowPresentation")
        .required<bool()>("isReflowablePresentation")
        .required<OBObject*()>("delegate")
        .required<void(OBObject*)>("setDelegate:");
    // The mode travels as a plain int64_t, not as the Mode enum, so a delegate can answer a number
    // that has no enumerator, such as 2. Compare with the enumerators rather than assume one of
    // them.
    r.protocol("HXWWidgetLayoutDelegate")
        .required<int64_t(OBObject*)>("widgetLayoutMode:")
        .required<bool(OBObject*)>("widgetLayoutIsCompactFlow:")
        .required<bool(OBObject*)>("widgetLayoutIsReflowablePresentation:")
        .required<GFRect()>("widgetLayoutBounds")
        .optional<bool(OBObject*)>("widgetLayoutIsCompact:");
    r.protocol("HXWExpandableRep")
        .required<OBObject*()>("expandedContentDrawableToPresent")
        .required<OBObject*()>("hostICC")
        .required<OBObject*()>("animationController")
        .optional<bool()>("expandableShouldPreloadExpanded")
        .optional<void()>("expandableWillPresentExpanded")
        .optional<void()>("expandableExpandedPresentationDidEnd")
        .optionalClass<bool(OBObject*)>("expandableUseContainerForAnimations:");
    // HXWAdoptWidgetHost repeats these selectors when it exposes a host's methods. A rename has to
    // be made in both places, or a host would adopt the protocol while answering to another name.
    r.protocol("HXWWidgetHost")
        .required<void(OBObject*)>("presentRepExpanded:")
        .required<bool(OBObject*)>("repIsPresentedExpanded:")
        .required<void(OBObject*, GFRect, OBObject*)>("presentPopoverForPopUpInfo:withFrame:inLayer:")
        .required<OBObject*()>("freeTransformRepHandler")
        .required<bool()>("inFlowMode")
        .required<GFSize()>("widgetHostExpandedSize")
        .required<bool(OBObject*)>("widgetHostingAllowInteractionOnPageForRep:")
        .required<bool(OBObject*)>("widgetHostingAllowAutoplayForRep:")
        .required<bool(OBObject*)>("widgetHostingShouldAllowNaturalHorizontalScrollForRep:");
    r.protocol("HXWPanelContentProvider")
        .required<bool(int64_t)>("panelContentProviderHasContentForPanel:")
        .required<std::vector<Ref<OBObject>>(int64_t)>("panelContentProviderChildInfosForPanel:");
    r.protocol("HXWPanelContentProviderHosting")
        .required<OBObject*()>("panelContentProvider")
        .required<void(OBObject*)>("setPanelContentProvider:");
    r.protocol("HXWWidgetStackOwner")
        .required<void()>("widgetStackInvalidateChildren")
        .required<GFFloat()>("widgetStackWidth");
    r.protocol("HXWWidgetStackHosting").required<GFSize(GFSize)>("widgetStackMaxContainerSizeForSize:");
    r.protocol("HXWStackedControlContainerLayoutDelegate")
        .optional<std::vector<Ref<OBObject>>(OBObject*)>("controlContainerChildrenForLayout:")
        .optional<GFFloat(OBObject*)>("stackedControlContainerWidth:")
        .optional<GFPoint(OBObject*)>("stackedControlContainerOrigin:")
        .optional<GFEdgeInsets(OBObject*)>("stackedControlContainerInsets:")
        .optional<GFFloat(OBObject*, RVDLayout*)>("stackedControlContainer:verticalPaddingAfter:")
        .optional<int64_t(OBObject*, RVDLayout*)>("stackedControlContainer:alignmentForLayout:")
        .optional<bool(OBObject*, RVDLayout*)>("stackedControlContainer:isHeightFlexibleForLayout:")
        .optional<int64_t(OBObject*, RVDLayout*)>("stackedControlContainer:maxLineCountForLayout:");
    r.protocol("HXWWidgetStackLayout")
        .optional<GFFloat(OBObject*, GFSize)>("widgetStack:idealHeightForMaxSize:")
        .optional<std::vector<Ref<OBObject>>(OBObject*)>("widgetStackTitleChildren:")
        .optional<std::vector<Ref<OBObject>>(OBObject*)>("widgetStackCaptionChildren:")
        .optional<Ref<RVDLayoutGeometry>(OBObject*, RVDLayout*)>("widgetStack:layoutGeometryForLayout:")
        .optional<int64_t(OBObject*, RVDLayout*, int64_t)>("widgetStack:maxLinesForWPLayout:withDefault:")
        .optional<GFFloat(OBObject*, OBObject*, RVDLayout*)>("widgetStack:stackedControlContainer:minHeightForLayout:");
}

// Defined here and not in the header because the header only forward-declares RVDLayoutGeometry,
// and returning a Ref to it needs the full type.
Ref<RVDLayoutGeometry> HXWWidgetStackLayout::widgetStack_layoutGeometryForLayout(OBObject*, RVDLayout*) { return nullptr; }

namespace {

// Asks through the runtime by selector. Whether the delegate adopts the protocol is not checked,
// only whether it responds, so a partial delegate gives its own answers where it has them and R{}
// elsewhere: 0, false or an empty rectangle. R can't be deduced from the arguments, so each caller
// names it, and it has to match the return type registered above.
template <class R, class... A>
R askDelegate(OBObject* delegate, const char* selector, A... args) {
    if (!delegate) return R{};
    const OBSel sel = obSel(selector);
    if (!obRespondsToSelector(delegate, sel)) return R{};
    return obSend<R>(delegate, sel, args...);
}

}  // namespace

// The cast comes first so that a delegate deriving from the C++ class is heard even if it exposes
// no selectors, as THXWFixedLayoutDelegate does. A null delegate fails the cast, falls through to
// askDelegate and comes back as 0, which is page mode.
int64_t HXWWidgetLayoutDelegate::modeOf(OBObject* delegate, OBObject* layout) {
    if (auto* d = dynamic_cast<HXWWidgetLayoutDelegate*>(delegate)) return d->widgetLayoutMode(layout);
    return askDelegate<int64_t>(delegate, "widgetLayoutMode:", layout);
}

// Same two routes as modeOf; false covers both a delegate that says no and one that can't be
// asked.
bool HXWWidgetLayoutDelegate::isCompactFlowOf(OBObject* delegate, OBObject* layout) {
    if (auto* d = dynamic_cast<HXWWidgetLayoutDelegate*>(delegate)) return d->widgetLayoutIsCompactFlow(layout);
    return askDelegate<bool>(delegate, "widgetLayoutIsCompactFlow:", layout);
}

bool HXWWidgetLayoutDelegate::isReflowablePresentationOf(OBObject* delegate, OBObject* layout) {
    if (auto* d = dynamic_cast<HXWWidgetLayoutDelegate*>(delegate)) return d->widgetLayoutIsReflowablePresentation(layout);
    return askDelegate<bool>(delegate, "widgetLayoutIsReflowablePresentation:", layout);
}

// Goes through the runtime alone, with no cast, because the question is optional and the C++
// default body would make every derived delegate look as if it answered. A class that overrides
// widgetLayoutIsCompact therefore has to expose it under this selector to be heard.
bool HXWWidgetLayoutDelegate::isCompactOf(OBObject* delegate, OBObject* layout) {
    return askDelegate<bool>(delegate, "widgetLayoutIsCompact:", layout);
}

// The zero rectangle also stands for "not answered", so a caller can't tell a missing delegate
// from one whose bounds really are zero.
GFRect HXWWidgetLayoutDelegate::boundsOf(OBObject* delegate) {
    if (auto* d = dynamic_cast<HXWWidgetLayoutDelegate*>(delegate)) return d->widgetLayoutBounds();
    return askDelegate<GFRect>(delegate, "widgetLayoutBounds");
}
