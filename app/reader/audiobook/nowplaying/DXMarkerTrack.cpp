/*
 * Places tappable round markers along a horizontal track, each at a value between a minimum and a
 * maximum, and reports a tap on one as the control's own events. The markers are kept in one list
 * of values and views: adding appends to it and asks for layout, and the layout pass puts new
 * views into the track, clamps the values and sets the centres. All markers made here show one
 * shared image, which is drawn again when the configured size or the colour changes. A listener
 * reads the tapped index while the events are being sent.
 */
#include "DXMarkerTrack.h"

#include "DXAudiobookNowPlayingConfiguration.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(DXMarkerTrack);

DXMarkerTrack::DXMarkerTrack() = default;
DXMarkerTrack::~DXMarkerTrack() = default;

void DXMarkerTrack::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view hears this once more: its parts are made the first time only.
    if (_configuration) return;
    // The track hands itself over as the context; obRegister makes it adopt the layout environment
    // protocol.
    _configuration = DXAudiobookNowPlayingConfiguration::makeWithContext(this);
    _markerColor = UXColor::colorWithWhite_alpha(0, 0.33);
}

// Only stores it. Markers already made keep their size and image until configureSubviews next
// runs. With a null configuration that method does nothing, and new markers get a size of zero.
void DXMarkerTrack::setConfiguration(Ref<DXAudiobookNowPlayingConfiguration> configuration) {
    _configuration = std::move(configuration);
}

// Reaches only markers added later, or all of them at the next redraw. A redraw replaces an image
// whose size is not the configured square.
void DXMarkerTrack::setMarkerImage(Ref<UXImage> image) { _markerImage = std::move(image); }

// --- Markers -------------------------------------------------------------------------------------

void DXMarkerTrack::showImage(UXView* view) const {
    view->layer()->setContents(_markerImage ? Ref<OBObject>(_markerImage->gfImage()) : nullptr);
    // Keeps a dot round, and an image with other proportions undistorted, inside the square marker
    // view.
    view->layer()->setContentsGravity(std::string(UXGravityResizeAspect));
}

// The value is stored as given and the view stays outside the track until the next layout. With a
// range of 0 to 1, a marker added at 2 reads back as 2 before that layout and as 1 after it.
void DXMarkerTrack::addMarkerWithValue(float value) {
    const double d = _configuration ? _configuration->markerTouchDimension() : 0;
    Ref<UXView> view = UXView::make({{0, 0}, {d, d}});
    view->setOpaque(false);
    showImage(view.get());
    // Each marker has its own recognizer, and _tap finds the marker by the recognizer's view.
    Ref<UXTapGestureRecognizer> tap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("_tap:"));
    view->addGestureRecognizer(tap.get());
    _markers.push_back({value, view});
    setNeedsLayout();
}

// An index past the end gives 0, which may also be a real value, so a caller that needs to tell
// them apart checks the count first.
float DXMarkerTrack::markerValueAtIndex(uint64_t index) const { return index < _markers.size() ? _markers[index].value : 0; }

UXView* DXMarkerTrack::markerViewAtIndex(uint64_t index) const {
    return index < _markers.size() ? _markers[index].view.get() : nullptr;
}

void DXMarkerTrack::removeMarkerAtIndex(uint64_t index) {
    if (index >= _markers.size()) return;
    _markers[index].view->removeFromSuperview();
    // Later markers move down by one index, so an index kept from before a removal no longer fits.
    // The others need no new layout, since each position depends on its own value alone.
    _markers.erase(_markers.begin() + std::ptrdiff_t(index));
}

void DXMarkerTrack::removeAllMarkers() {
    // The count is taken once at the start, because the list shrinks in the loop: with three
    // markers, index 0 is removed three times.
    for (size_t n = _markers.size(); n > 0; --n) removeMarkerAtIndex(0);
}

// The point is in the track's own coordinates, like the marker frames. Where markers overlap, the
// one with the lowest index is found. A marker not yet laid out still has its frame at the origin.
uint64_t DXMarkerTrack::indexOfMarkerAtPoint(GFPoint point) const {
    for (size_t i = 0; i < _markers.size(); ++i)
        if (GFRectContainsPoint(_markers[i].view->frame(), point)) return i;
    return NotFound;
}

// Built afresh in list order on each call, so changing the returned array leaves the track's list
// as it is.
OBValue DXMarkerTrack::markers() const {
    OBArray entries;
    for (const Marker& m : _markers)
        entries.push_back(OBDictionary{{"markerValue", OBValue(m.value)}, {"markerView", OBValue(m.view)}});
    return OBValue(std::move(entries));
}

// The clamped value is written back to the marker: after the maximum has been lowered from 1 to
// 0.5, a marker from 0.8 stays at 0.5 even if the range grows again. The check for NaN is needed
// because std::min and std::max would let it through to the view's centre.
void DXMarkerTrack::_updateMarkerPositions() {
    const GFRect b = bounds();
    const double inset = _trackRectHorizontalInset;
    for (Marker& m : _markers) {
        // A value that is no number stands at the start.
        m.value = std::isnan(m.value) ? _minimumValue : std::max(std::min(m.value, _maximumValue), _minimumValue);
        // An empty or reversed range would divide by zero or turn the track round, so its markers
        // all stand at the left inset. Otherwise, in a track 320 wide with an inset of 10, a value
        // of 0.25 in 0 to 1 lands at 10 + 0.25 × 300 = 85.
        const double f = _maximumValue > _minimumValue ? double(m.value - _minimumValue) / double(_maximumValue - _minimumValue) : 0;
        m.view->setCenter({b.origin.x + inset + f * (b.size.width - 2 * inset), std::round(b.origin.y + b.size.height * 0.5)});
    }
}

// --- Look ----------------------------------------------------------------------------------------

Ref<UXImage> DXMarkerTrack::markerImageWithSize_visibleRadius_color(GFSize size, double radius, UXColor* color) {
    // The context is not opaque, so the area around the dot stays clear. With a size of 44 and a
    // radius of 4, a dot 8 points wide sits in the middle of a much larger touch area. A null
    // colour draws nothing visible.
    UXGraphicsBeginImageContextWithOptions(size, false, UXScreen::mainScreen()->scale());
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        c->setFillColor(color ? color->gfColor() : GFColor::clear());
        c->beginPath();
        c->addArc(size.width / 2, size.height / 2, radius, 0, 2 * std::numbers::pi, true);
        c->closePath();
        c->fillPath();
    }
    // The image has to be taken before the context is ended, and every begin needs its end.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

void DXMarkerTrack::configureSubviews(UXColor* color) {
    if (!_configuration) return;
    const double d = _configuration->markerTouchDimension();
    // The same object, two nulls or two equal colours all count as unchanged. This lets window and
    // trait changes call the method freely without a redraw each time.
    const bool sameColor = _markerColor.get() == color || (_markerColor && color && _markerColor->isEqual(color));
    if (_markerImage && _markerImage->size() == GFSize{d, d} && sameColor) return;
    // With practically no size there is nothing to draw, so the earlier image and colour stay.
    if (std::fabs(d) < 0.01) return;
    // Callers in this class pass _markerColor's own pointer. The new reference is made before the
    // old one is dropped, so the colour survives being assigned to itself.
    _markerColor = Ref<UXColor>(color);
    _markerImage = markerImageWithSize_visibleRadius_color({d, d}, _configuration->markerRadius(), color);
    _maximumValue = 1;
    setBackgroundColor(UXColor::clearColor());
    setOpaque(false);
    for (Marker& m : _markers) {
        // This puts every marker back at the origin, which is why the positions are worked out
        // again after the loop.
        m.view->setFrame({{0, 0}, {d, d}});
        showImage(m.view.get());
    }
    _updateMarkerPositions();
}

// --- Touches and layout --------------------------------------------------------------------------

void DXMarkerTrack::_tap(OBObject* sender) {
    auto* recognizer = dynamic_cast<UXGestureRecognizer*>(sender);
    if (!recognizer || !recognizer->view() || _markers.empty()) return;
    for (size_t i = 0; i < _markers.size(); ++i) {
        if (_markers[i].view.get() != recognizer->view()) continue;
        // The index holds only while the two events go out, so a listener has to read it inside
        // its action. An action may also remove markers: nothing after the events touches the
        // list, and the return leaves the loop.
        _tappedMarkerIndex = i;
        sendActionsForControlEvents(UXControlEventTouchDown);
        sendActionsForControlEvents(UXControlEventTouchUpInside);
        _tappedMarkerIndex = NotFound;
        return;
    }
}

// A finger on a marker reaches the track through the responder chain; the track's events are the marker
// taps alone, never a touch-down of its own without a marker.
bool DXMarkerTrack::impl_beginTracking(UXTouch*, UXEvent*) { return false; }

// Only the markers take touches.
UXView* DXMarkerTrack::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXControl>(), OB_SEL("hitTest:withEvent:"), point, event);
    // A point between markers would otherwise hit the track itself; null lets that touch go on to
    // whatever lies behind.
    return hit == this ? nullptr : hit;
}

void DXMarkerTrack::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("traitCollectionDidChange:"), previous);
    // Comes first, because configureSubviews asks the configuration for its dimension and radius
    // again.
    if (_configuration) _configuration->invalidate();
    configureSubviews(_markerColor.get());
}

// The toolkit reports no trait change for the traits a view first gets in a window; entering one is the
// track's first look all the same.
void DXMarkerTrack::impl_didMoveToWindow() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("didMoveToWindow"));
    // The call also comes when the view leaves its window, and then there is nothing to prepare.
    if (!window()) return;
    if (_configuration) _configuration->invalidate();
    configureSubviews(_markerColor.get());
}

void DXMarkerTrack::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    // New markers go on top in the order added; moving those already in would only ask for another layout.
    for (const Marker& m : _markers)
        if (m.view->superview() != this) addSubview(m.view.get());
    // Runs at each layout, so the markers spread out again when the track's width changes.
    _updateMarkerPositions();
}

void DXMarkerTrack::obRegister(OBRegistry& r) {
    using C = DXMarkerTrack;
    // The strings are the names under which the runtime finds the methods: "_tap:" has to match
    // the selector given to each marker's recognizer, and the dispatched names are the ones the
    // impl_ methods pass on to UXControl. Renaming one means changing both places.
    r.def<C, UXControl>("DXMarkerTrack")
        .adopts(VXLayoutEnvironmentProtocolName)
        .ivar("minimumValue", &C::_minimumValue)
        .ivar("maximumValue", &C::_maximumValue)
        .ivar("tappedMarkerIndex", &C::_tappedMarkerIndex)
        .ivar("trackRectHorizontalInset", &C::_trackRectHorizontalInset)
        .ivar("markerColor", &C::_markerColor)
        .ivar("configuration", &C::_configuration)
        .ivar("markerImage", &C::_markerImage)
        .property("minimumValue", &C::minimumValue, &C::setMinimumValue)
        .property("maximumValue", &C::maximumValue, &C::setMaximumValue)
        .property("tappedMarkerIndex", &C::tappedMarkerIndex, &C::setTappedMarkerIndex)
        .property("trackRectHorizontalInset", &C::trackRectHorizontalInset, &C::setTrackRectHorizontalInset)
        .property("markerColor", &C::markerColor, &C::setMarkerColor)
        .property("configuration", &C::configuration, &C::setConfiguration)
        .property("markerImage", &C::markerImage, &C::setMarkerImage)
        .exposed("markers", &C::markers)
        .exposed("statusBarHeight", &C::statusBarHeight)
        .exposed("toolbarHeight", &C::toolbarHeight)
        .exposed("addMarkerWithValue:", &C::addMarkerWithValue)
        .exposed("markerValueAtIndex:", &C::markerValueAtIndex)
        .exposed("removeMarkerAtIndex:", &C::removeMarkerAtIndex)
        .exposed("removeAllMarkers", &C::removeAllMarkers)
        .exposed("markerCount", &C::markerCount)
        .exposed("indexOfMarkerAtPoint:", &C::indexOfMarkerAtPoint)
        .exposed("configureSubviews:", &C::configureSubviews)
        .classMethod("markerImageWithSize:visibleRadius:color:", &C::markerImageWithSize_visibleRadius_color)
        .exposed("_tap:", &C::_tap)
        .exposed("_updateMarkerPositions", &C::_updateMarkerPositions)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("didMoveToWindow", &C::impl_didMoveToWindow)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking);
}
