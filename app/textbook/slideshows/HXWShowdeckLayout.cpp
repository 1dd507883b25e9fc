/*
 * Places the parts of a slide-show widget and decides which of them are present. The model says
 * whether there is a show and a transport bar, the delegate says whether the widget is expanded,
 * and a flag records whether the play button was put away. Changing the flag through
 * hidePlayButton or showPlayButton, or setting a delegate, invalidates the layout so that the
 * children or the frame are worked out again. showFrame is the base for the rest: the show, the
 * button and the bar are all placed from it.
 */
#include "app/textbook/slideshows/HXWShowdeckLayout.h"

#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowLayout.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWShowdeckLayout);

Ref<HXWShowdeckLayout> HXWShowdeckLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWShowdeckLayout> layout = adopt(new HXWShowdeckLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWShowdeckLayout::~HXWShowdeckLayout() = default;

void HXWShowdeckLayout::impl_initWithInfo(RVDInfo* info) {
    // The base goes first because showdeckInfo() below reads the info that it stores.
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("initWithInfo:"), info);
    const HXWShowdeckInfo* deck = showdeckInfo();
    // A show with no source URL gets neither button nor bar, so both members can stay null and
    // their users have to check.
    if (!deck || !deck->showInfo() || !deck->showInfo()->sourceURL()) return;
    _playButtonLayout = HXWButtonControlLayout::makeWithTag_index(0, 0);
    if (deck->showTransportControls()) _transportControlLayout = HXWTransportControlLayout::make();
}

HXWShowdeckInfo* HXWShowdeckLayout::showdeckInfo() const { return dynamic_cast<HXWShowdeckInfo*>(info()); }

bool HXWShowdeckLayout::p_autoplayEnabled() const {
    const HXWShowdeckInfo* deck = showdeckInfo();
    return deck && deck->autoplayConfig() && deck->autoplayConfig()->enabled();
}

bool HXWShowdeckLayout::isCompact() const {
    // Either dimension being compact is enough.
    return HXWLayoutAsksSizeClass(this, "layoutIsCompactWidth", "isCompactWidth") ||
           HXWLayoutAsksSizeClass(this, "layoutIsCompactHeight", "isCompactHeight");
}

bool HXWShowdeckLayout::p_shouldShowPlayButton() const {
    // An explicit hide wins over everything else. Otherwise the button is left out only when
    // autoplay is on and the size isn't compact: with autoplay on and a compact width it still
    // shows.
    if (_playButtonHidden) return false;
    return !p_autoplayEnabled() || isCompact();
}

HXWShowdeckShowLayout* HXWShowdeckLayout::showLayout() const {
    const HXWShowdeckInfo* deck = showdeckInfo();
    if (!deck || !deck->showInfo()) return nullptr;
    // The child is matched by its info as well as its type, so the result is the layout of this
    // widget's own show. It is null until the children have been built.
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* show = dynamic_cast<HXWShowdeckShowLayout*>(child.get()); show && show->info() == deck->showInfo()) return show;
    return nullptr;
}

void HXWShowdeckLayout::hidePlayButton() {
    _playButtonHidden = true;
    // The button enters or leaves the list of additional layouts, so the children must be gathered
    // again for the flag to take effect.
    invalidateChildren();
}

void HXWShowdeckLayout::showPlayButton() {
    _playButtonHidden = false;
    invalidateChildren();
}

Ref<RVDLayoutGeometry> HXWShowdeckLayout::layoutGeometryFromProvider() {
    // An expanded widget fills the delegate's bounds and ignores the geometry in its model.
    if (p_isExpanded()) return RVDLayoutGeometry::makeWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    // This goes to the parent class's version directly. A plain computeLayoutGeometry send would
    // come back through impl_computeLayoutGeometry to this method and never end.
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
}

std::vector<Ref<RVDLayout>> HXWShowdeckLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    if (HXWShowdeckShowLayout* show = showLayout()) out.emplace_back(show);
    if (_playButtonLayout && p_shouldShowPlayButton()) out.emplace_back(_playButtonLayout);
    if (_transportControlLayout) out.emplace_back(_transportControlLayout);
    return out;
}

std::vector<Ref<RVDInfo>> HXWShowdeckLayout::impl_childInfosForLayout() {
    HXWShowdeckInfo* deck = showdeckInfo();
    if (!deck || !deck->showInfo()) return {};
    std::vector<Ref<OBObject>> infos{Ref<OBObject>(deck->showInfo())};
    // The expanded widget lays out the show alone; title, caption and background are added only on
    // the page.
    if (!p_isExpanded() && deck->adornmentInfo()) infos = deck->adornmentInfo()->interleavedInfosWithInfos(infos);
    std::vector<Ref<RVDInfo>> out;
    // Entries that aren't layout infos are dropped, since the result is typed for the layout
    // engine.
    for (const Ref<OBObject>& i : infos)
        if (auto* engine = dynamic_cast<RVDInfo*>(i.get())) out.emplace_back(engine);
    return out;
}

std::vector<Ref<RVDLayout>> HXWShowdeckLayout::impl_additionalLayouts() {
    // On the page the button and the bar are children of this layout; when expanded it adds
    // neither.
    if (p_isExpanded()) return {};
    std::vector<Ref<RVDLayout>> out;
    if (_playButtonLayout && p_shouldShowPlayButton()) out.emplace_back(_playButtonLayout);
    if (_transportControlLayout) out.emplace_back(_transportControlLayout);
    return out;
}

void HXWShowdeckLayout::setDelegate(OBObject* delegate) {
    // The delegate is held weakly. Once it is gone delegate() gives null and the widget counts as
    // not expanded.
    _delegate = Weak<OBObject>(delegate);
    invalidate();
}

bool HXWShowdeckLayout::p_isExpanded() const {
    OBObject* d = delegate();
    return d && HXWWidgetLayoutDelegate::modeOf(d, const_cast<HXWShowdeckLayout*>(this)) == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
}

bool HXWShowdeckLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWShowdeckLayout*>(this));
}

bool HXWShowdeckLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWShowdeckLayout*>(this));
}

GFRect HXWShowdeckLayout::showFrame() const {
    const HXWShowdeckInfo* deck = showdeckInfo();
    if (!deck || !deck->showInfo()) return GFRectNull;
    Ref<RVDLayoutGeometry> own = RVDLayoutGeometry::makeWithInfoGeometry(deck->showInfo()->geometry());
    // On the page the show info's own frame is used as it stands, with the null rect when there is
    // no geometry.
    if (!p_isExpanded()) return own ? own->frame() : GFRectNull;
    const GFRect widget = geometry() ? geometry()->frame() : GFRect{{0, 0}, {0, 0}};
    HXWShowdeckShowLayout* show = showLayout();
    const GFSize fitted = RVDScaleSizeWithinSize(show ? show->showSize() : GFSize{0, 0}, widget.size);
    // Half the fitted size is taken off the widget's centre. For a widget of 1000 by 800 at the
    // origin and a fitted size of 800 by 600, the show starts at (500 - 400, 400 - 300) = (100,
    // 100).
    return {{GFRectGetMidX(widget) - fitted.width / 2, GFRectGetMidY(widget) - fitted.height / 2}, fitted};
}

Ref<RVDLayoutGeometry> HXWShowdeckLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child || !showdeckInfo() || !showdeckInfo()->showInfo()) return nullptr;
    const GFRect show = showFrame();
    // The button gets the whole frame of the show, not the size of its image; the rep shrinks its
    // layer afterwards.
    if (child == showLayout() || child == _playButtonLayout.get()) return RVDLayoutGeometry::makeWithFrame(show);
    // The bar takes the show's width and starts at its bottom edge: a show at (20, 40) of 400 by
    // 300 puts it at (20, 340), 400 by 30.
    if (child == _transportControlLayout.get())
        return RVDLayoutGeometry::makeWithFrame({{show.origin.x, GFRectGetMaxY(show)}, {show.size.width, kTransportControlHeight}});
    return nullptr;
}

void HXWShowdeckLayout::obRegister(OBRegistry& r) {
    using C = HXWShowdeckLayout;
    r.def<C, HXWContainerLayout>("HXWShowdeckLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWShowdeckLayout())); })
        .adopts("HXWWidgetLayout")
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("initWithInfo:", &C::impl_initWithInfo)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .exposed("p_autoplayEnabled", &C::p_autoplayEnabled)
        .exposed("isCompact", &C::isCompact)
        .exposed("p_shouldShowPlayButton", &C::p_shouldShowPlayButton)
        .exposed("showLayout", &C::showLayout)
        .exposed("playButtonLayout", &C::playButtonLayout)
        .exposed("setPlayButtonLayout:", &C::setPlayButtonLayout)
        .exposed("transportControlLayout", &C::transportControlLayout)
        .exposed("setTransportControlLayout:", &C::setTransportControlLayout)
        .exposed("playButtonHidden", &C::playButtonHidden)
        .exposed("setPlayButtonHidden:", &C::setPlayButtonHidden)
        .exposed("hidePlayButton", &C::hidePlayButton)
        .exposed("showPlayButton", &C::showPlayButton)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("p_isExpanded", &C::p_isExpanded);
}
