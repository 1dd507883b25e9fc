/*
 * Answers the buttons' and counter's questions from the slave's current state, and turns button
 * presses into steps of that slave. No slave state is kept here: each answer looks the slave up
 * again through the parent rep. A press changes nothing on the bar directly; the slave's
 * notification invalidates the layout's controls, which then ask again for state, image and text.
 * The observer is registered while the rep is in its parent, and the background layer, made on the
 * first layout update, must exist before it can join the child layers.
 */
#include "app/textbook/slideshows/HXWTransportControlRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/slideshows/HXWTransportControlLayout.h"
#include "app/textbook/slideshows/HXWTransportControlParent.h"
#include "app/textbook/widgets/canvas/HXWButtonControlDelegate.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWLabelControlDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerProperties.h"

OB_REGISTERS(HXWTransportControlRep);

namespace {
using Tag = HXWTransportControlLayout::Tag;
constexpr const char* kFile = "Classes/Widgets/Showdeck/HXWTransportControlRep";
// Shared by buttonControlState, which answers it, and by the press check and the image suffix,
// which compare against it. A usable button answers 0.
constexpr int64_t kDisabled = 2;
constexpr GFFloat kLabelFontSize = 12;

// The tag sits on the rep's layout, so the object is cast to a rep first and its layout to a
// control next. Null, an object that is no rep, or a layout that is no control gives OBNotFound,
// which the switches below send to their default case.
uint64_t tagOfRep(const OBObject* rep) {
    const auto* r = dynamic_cast<const RVDRep*>(rep);
    const auto* control = r ? dynamic_cast<const HXWControl*>(r->layout()) : nullptr;
    return control ? control->tag() : OBNotFound;
}

// The null answer doubles as the test for "not one of the three buttons" in buttonControlState, so
// a new button needs an entry here as well as a case in each switch.
const char* imageBaseForTag(uint64_t tag) {
    switch (tag) {
        case Tag::kRestartTag: return "HXSW_control_restart";
        case Tag::kPreviousTag: return "HXSW_control_previous";
        case Tag::kNextTag: return "HXSW_control_next";
        default: return nullptr;
    }
}
}  // namespace

HXWTransportControlLayout* HXWTransportControlRep::transportLayout() const { return dynamic_cast<HXWTransportControlLayout*>(layout()); }

// The selector is checked first because the parent can be a rep that does not serve it. A missing
// slave is reported but still returned as null, so callers have to test the result.
OBObject* HXWTransportControlRep::slave() {
    static const OBSel sel = obSel("slaveForTransportControl:");
    RVDRep* parent = parentRep();
    OBObject* found = parent && obRespondsToSelector(parent, sel) ? obSend<OBObject*>(parent, sel, static_cast<OBObject*>(this)) : nullptr;
    if (!found) OBAssertionHandler::reportFormat("-[HXWTransportControlRep slave]", kFile, 260, "invalid nil value for '%s'", "slave");
    return found;
}

// An object that does not implement the slave interface also comes back as null, but without a
// report, since slave() did find something.
RVWTransportControlSlave* HXWTransportControlRep::slaveProtocol() { return dynamic_cast<RVWTransportControlSlave*>(slave()); }

// --- Following the slave ------------------------------------------------------------------

void HXWTransportControlRep::impl_wasAddedToParent() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("wasAddedToParent"));
    // Keeps a repeated call from registering a second time, which would deliver each update twice.
    if (_observing) return;
    _observing = true;
    // A null object means updates from every sender are heard. The slave can therefore be replaced
    // without registering again; the handler sorts out whose update it is.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("transportControlSlaveDidUpdateState:"),
                                                                           kRVWTransportControlSlaveDidUpdateNotification, nullptr);
}

void HXWTransportControlRep::impl_willBeRemovedFromParent() {
    if (_observing) {
        // The flag is cleared so that adding the rep to a parent again registers it afresh. The
        // observer goes before the superclass handles the removal.
        _observing = false;
        OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, kRVWTransportControlSlaveDidUpdateNotification, nullptr);
    }
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("willBeRemovedFromParent"));
}

void HXWTransportControlRep::transportControlSlaveDidUpdateState(OBNotification* notification) {
    // Any show's player posts it: only this control's own slave refreshes it.
    if (!notification || !notification->object()) return;
    // The lookup is repeated here because slave() would report an assertion each time another show
    // posts while this control has no slave.
    static const OBSel sel = obSel("slaveForTransportControl:");
    RVDRep* parent = parentRep();
    OBObject* mine = parent && obRespondsToSelector(parent, sel) ? obSend<OBObject*>(parent, sel, static_cast<OBObject*>(this)) : nullptr;
    // Identity decides: the poster has to be the very object the parent hands out now, not merely
    // another slave of the same kind.
    if (!mine || notification->object() != mine) return;
    if (HXWTransportControlLayout* l = transportLayout()) l->invalidateControls();
}

// --- Background ----------------------------------------------------------------------------

void HXWTransportControlRep::fillBackground() {
    // A scale change can arrive before the first layout update has made the layer. There is
    // nothing to fill then, and impl_updateFromLayout fills it later.
    if (!_backgroundLayer) return;
    RVDCanvas* c = canvas();
    const GFFloat scale = c ? c->contentsScale() : 1;
    _backgroundLayer->setContentsScale(scale);
    Ref<RVUImage> fill = RVUImage::imageNamed_inBundle("HXSW_control_bg-fill", HXBundle());
    // If the image is not found, the contents are cleared and the bar simply has no background;
    // unlike a missing button image, this is not reported.
    _backgroundLayer->setContents(fill ? Ref<OBObject>(fill->GFImageForNaturalSize()) : nullptr);
    // The resize gravity stretches the image over the layer's whole bounds, so one image serves a
    // bar of any size.
    _backgroundLayer->setContentsGravity(std::string(UXGravityResize));
}

// The layer is made and filled on the first call only. Later calls stop after the superclass, and
// a new screen scale reaches the layer through screenScaleDidChange.
void HXWTransportControlRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    if (_backgroundLayer) return;
    _backgroundLayer = RVDNoDefaultImplicitActionLayer::make();
    if (RVDCanvas* c = canvas()) _backgroundLayer->setDelegate(c->canvasController());
    fillBackground();
}

void HXWTransportControlRep::screenScaleDidChange() { fillBackground(); }

void HXWTransportControlRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("addAdditionalChildLayersToArray:"), layers);
    if (!layers || !_backgroundLayer || !layout()) return;
    // The frame is set on every pass, not when the layer is made, so the background follows the
    // bar when its layout moves or resizes.
    _backgroundLayer->setFrame(layerFrameInScaledCanvas());
    layers->insert(layers->begin(), _backgroundLayer);  // behind the buttons and the counter
}

// --- Buttons -------------------------------------------------------------------------------

void HXWTransportControlRep::buttonControlWasPressed(OBObject* button) {
    // The state is asked again at the moment of the press, so an outdated picture cannot cause a
    // step. On the first slide, Previous gets false from transportControlSlaveCanGotoPrev, its
    // state is 2, and the press ends here.
    if (buttonControlState(button) == kDisabled) return;
    RVWTransportControlSlave* s = slaveProtocol();
    if (!s) return;
    Ref<HXWTransportControlRep> hold(this);  // the step may rebuild the page
    switch (tagOfRep(button)) {
        case Tag::kRestartTag: s->transportControlSlaveGotoFirst(); break;
        case Tag::kPreviousTag: s->transportControlSlaveGotoPrev(); break;
        case Tag::kNextTag: s->transportControlSlaveGotoNext(); break;
        default: break;
    }
}

int64_t HXWTransportControlRep::buttonControlState(OBObject* button) {
    const uint64_t tag = tagOfRep(button);
    // A control that is no button answers 0 before the slave is looked up. Its press therefore
    // passes the disabled check and ends in the default case of buttonControlWasPressed.
    if (!imageBaseForTag(tag)) return 0;
    RVWTransportControlSlave* s = slaveProtocol();
    if (!s) return kDisabled;
    switch (tag) {
        case Tag::kRestartTag: return s->transportControlSlaveCanGotoFirst() ? 0 : kDisabled;
        case Tag::kPreviousTag: return s->transportControlSlaveCanGotoPrev() ? 0 : kDisabled;
        // Only the next tag can get here: the check above has already turned away tags without an
        // image.
        default: return s->transportControlSlaveCanGotoNext() ? 0 : kDisabled;
    }
}

std::string HXWTransportControlRep::imageNameForTag_state_highlighted(uint64_t tag, int64_t state, bool highlighted) {
    const char* base = imageBaseForTag(tag);
    if (!base) return {};
    // Disabled wins over highlighted: the next button in state 0 gives "HXSW_control_next_P" when
    // highlighted, but in state 2 it gives "HXSW_control_next_D" either way. Every state other
    // than 2 counts as usable.
    return std::string(base) + (state == kDisabled ? "_D" : highlighted ? "_P" : "_N");
}

Ref<RVUImage> HXWTransportControlRep::buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted) {
    const std::string name = imageNameForTag_state_highlighted(tagOfRep(button), state, highlighted);
    // An empty name skips the bundle lookup. A tag that is no button and an image that is not
    // found both end in the report below and a null result.
    Ref<RVUImage> image = name.empty() ? nullptr : RVUImage::imageNamed_inBundle(name, HXBundle());
    if (!image)
        OBAssertionHandler::reportFormat("-[HXWTransportControlRep buttonControl:imageForState:highlighted:]", kFile, 170,
                                         "invalid nil value for '%s'", "image");
    return image;
}

// --- Counter -------------------------------------------------------------------------------

std::string HXWTransportControlRep::stringForLabelControl(OBObject*) {
    RVWTransportControlSlave* s = slaveProtocol();
    const uint64_t index = s ? s->transportControlSlaveIndex() : 0;
    const uint64_t count = s ? s->transportControlSlaveCount() : 0;
    // The slave counts from 0 and the reader from 1: index 2 of 12 slides reads "3/12". Without a
    // slave both values are 0 and the text is "1/0".
    return obStringWithFormat("%lu/%lu", index + 1, count);
}

// Name and size are asked separately, so both answers use kLabelFontSize to describe the same
// font.
std::string HXWTransportControlRep::fontNameForLabelControl(OBObject*) { return GFFont::boldSystemFont(kLabelFontSize)->name(); }
GFFloat HXWTransportControlRep::fontSizeForLabelControl(OBObject*) { return kLabelFontSize; }
Ref<GFColor> HXWTransportControlRep::textColorForLabelControl(OBObject*) { return GFColor::white(); }
int64_t HXWTransportControlRep::horizontaAlignmentForLabelControl(OBObject*) { return 1; }
int64_t HXWTransportControlRep::verticalAlignmentForLabelControl(OBObject*) { return 1; }

Ref<RVDShadow> HXWTransportControlRep::shadowForLabelControl(OBObject*) {
    Ref<RVUColor> black = RVUColor::colorWithWhite_alpha(0, 1);
    // Radius 0 with full opacity gives a hard black edge, offset by 1, behind the white text.
    return RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(-90, 1, 0, 1, black.get(), true);
}

void HXWTransportControlRep::obRegister(OBRegistry& r) {
    using C = HXWTransportControlRep;
    // The selector strings are the link between callers and methods. The four dispatched ones must
    // match the names passed to obSendSuper above, and "transportControlSlaveDidUpdateState:" must
    // match the one given to the notification centre.
    r.def<C, RVDContainerRep>("HXWTransportControlRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("RVDLayerProviderRep")
        .adopts(HXWButtonControlDelegateProtocol)
        .adopts(HXWLabelControlDelegateProtocol)
        .adopts(RVWTransportControlMasterProtocol)
        .dispatched("wasAddedToParent", &C::impl_wasAddedToParent)
        .dispatched("willBeRemovedFromParent", &C::impl_willBeRemovedFromParent)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("slave", &C::slave)
        .exposed("backgroundLayer", &C::backgroundLayer)
        .exposed("transportControlSlaveDidUpdateState:", &C::transportControlSlaveDidUpdateState)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControlState:", &C::buttonControlState)
        .exposed("stringForLabelControl:", &C::stringForLabelControl)
        .exposed("fontNameForLabelControl:", &C::fontNameForLabelControl)
        .exposed("fontSizeForLabelControl:", &C::fontSizeForLabelControl)
        .exposed("textColorForLabelControl:", &C::textColorForLabelControl)
        .exposed("horizontaAlignmentForLabelControl:", &C::horizontaAlignmentForLabelControl)
        .exposed("verticalAlignmentForLabelControl:", &C::verticalAlignmentForLabelControl)
        .exposed("shadowForLabelControl:", &C::shadowForLabelControl);
    r.protocol(RVWTransportControlMasterProtocol).required<void(OBNotification*)>("transportControlSlaveDidUpdateState:");
    // The signature agreed here, one object in and one object out, is the one both obSend calls
    // above use.
    r.protocol(HXWTransportControlParentProtocol).required<OBObject*(OBObject*)>("slaveForTransportControl:");
}
