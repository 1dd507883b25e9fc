/*
 * Implements views as the delegates of layers: geometry, opacity and contents live in the layer,
 * while the view keeps the hierarchy, tint, margins and recognizers. Overridable operations come
 * in pairs, a public method that sends a selector and an impl_ method that obRegister binds to it.
 * Changes of hierarchy keep subviews and sublayers in the same order and tell views before and
 * after. Layout comes back from the layer through layoutSublayersOfLayer, which first notes safe
 * area and margin changes. Animation blocks push a frame on UXViewAnimationState, and property
 * changes find it through actionForLayer_forKey.
 */
#include "platform/ui/UXView.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXViewAnimationBlockDelegate.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

OB_REGISTERS(UXView);

namespace {

// Redraw has no gravity of its own and falls to the default, so old contents are stretched until
// new ones are drawn. setContentMode asks for that drawing separately.
std::string_view gravityForContentMode(UXViewContentMode mode) {
    switch (mode) {
    case UXViewContentModeScaleAspectFit: return UXGravityResizeAspect;
    case UXViewContentModeScaleAspectFill: return UXGravityResizeAspectFill;
    case UXViewContentModeCenter: return UXGravityCenter;
    case UXViewContentModeTop: return UXGravityTop;
    case UXViewContentModeBottom: return UXGravityBottom;
    case UXViewContentModeLeft: return UXGravityLeft;
    case UXViewContentModeRight: return UXGravityRight;
    case UXViewContentModeTopLeft: return UXGravityTopLeft;
    case UXViewContentModeTopRight: return UXGravityTopRight;
    case UXViewContentModeBottomLeft: return UXGravityBottomLeft;
    case UXViewContentModeBottomRight: return UXGravityBottomRight;
    default: return UXGravityResize;
    }
}

// Grows one axis of a frame by the superview's change, shared among the flexible parts in
// proportion to their sizes (equally when they have none).
void autoresizeAxis(GFFloat oldSuper, GFFloat newSuper, GFFloat& origin, GFFloat& size, bool flexMin, bool flexSize,
                    bool flexMax) {
    GFFloat delta = newSuper - oldSuper;
    int parts = int(flexMin) + int(flexSize) + int(flexMax);
    // With no flexible part the origin and size stay as they are, and the whole change ends up at
    // the far edge.
    if (delta == 0 || parts == 0) return;
    // The current sizes serve as weights. A negative margin, where the view sticks out of its
    // superview, counts as 0 so that it cannot turn a share negative.
    GFFloat wMin = flexMin ? std::max<GFFloat>(origin, 0) : 0;
    GFFloat wSize = flexSize ? std::max<GFFloat>(size, 0) : 0;
    GFFloat wMax = flexMax ? std::max<GFFloat>(oldSuper - origin - size, 0) : 0;
    GFFloat sum = wMin + wSize + wMax;
    // Going from 100 to 200 wide with origin 10, size 80 and all three parts flexible, the weights
    // are 10, 80 and 10. The origin becomes 20 and the size 160, leaving 20 on the far side. When
    // the flexible parts are all 0 in size, each takes delta / parts instead.
    GFFloat dMin = sum > 0 ? delta * wMin / sum : (flexMin ? delta / parts : 0);
    GFFloat dSize = sum > 0 ? delta * wSize / sum : (flexSize ? delta / parts : 0);
    // The far margin's share is not applied anywhere; it is what remains once the origin and size
    // have taken theirs.
    origin += dMin;
    size += dSize;
}

// Builds the text for description, with the set bits in table order joined by a plus sign, such as
// "W+H".
std::string autoresizeText(uint64_t mask) {
    static const std::pair<uint64_t, const char*> names[] = {
        {UXViewAutoresizingFlexibleLeftMargin, "LM"}, {UXViewAutoresizingFlexibleWidth, "W"},
        {UXViewAutoresizingFlexibleRightMargin, "RM"}, {UXViewAutoresizingFlexibleTopMargin, "TM"},
        {UXViewAutoresizingFlexibleHeight, "H"}, {UXViewAutoresizingFlexibleBottomMargin, "BM"}};
    std::string out;
    for (const auto& [bit, name] : names)
        if (mask & bit) out += (out.empty() ? "" : "+") + std::string(name);
    return out;
}

bool edgesEqual(GFEdgeInsets a, GFEdgeInsets b) { return GFEdgeInsetsEqualToEdgeInsets(a, b); }

}  // namespace

// --- Making and the layer ------------------------------------------------------------------------

UXView::UXView() = default;

Ref<UXView> UXView::make(GFRect frame) { return makeWithFrame<UXView>(frame); }

// Others may still hold the subviews or the layer after this view is gone. Their pointers back to
// it are cleared so that they do not lead to a destroyed object.
UXView::~UXView() {
    for (auto& s : _subviews) s->_superview = nullptr;
    if (_layer) _layer->setDelegate(nullptr);
}

// Sends the selector instead of calling impl_initWithFrame directly, so an override registered by
// a subclass runs even when the call comes from C++. The other wrappers of this shape work the
// same way, and each looks its selector up once and keeps it in a static.
void UXView::initWithFrame(GFRect frame) {
    static const OBSel sel = obSel("initWithFrame:");
    obSend<void>(this, sel, frame);
}

void UXView::impl_initWithFrame(GFRect frame) { setFrame(frame); }

OBClass* UXView::layerClass() { return obClassOf<UXLayer>(); }
// Bound to "layerClass" in obRegister. layer() sends that selector to the object's own runtime
// class, so a subclass can answer with another layer class.
OBClass* UXView::classLayerClass() { return layerClass(); }

// Makes the layer on first use. The geometry and appearance getters all come through here, so
// merely reading a frame can create it.
UXLayer* UXView::layer() const {
    if (_layer) return _layer.get();
    static const OBSel sel = obSel("layerClass");
    OBClass* cls = obClass() ? obSend<OBClass*>(obClass(), sel) : nullptr;
    Ref<UXLayer> layer = cls ? obCast<UXLayer>(cls->makeInstance()) : nullptr;
    // A plain UXLayer steps in when there is no runtime class, or when the class named does not
    // produce a UXLayer. The result is therefore not left null.
    if (!layer) layer = UXLayer::make();
    // Stored before the layer is set up, so that a call back into layer() during the set-up finds
    // this one instead of making a second.
    _layer = layer;
    layer->setDelegate(const_cast<UXView*>(this));
    layer->setContentsScale(UXScreen::mainScreen()->scale());
    // Only a view with its own drawing starts out marked for display; the others have nothing to
    // draw.
    if (overridesDrawRect()) layer->setNeedsDisplay();
    return layer.get();
}

// UXView registers drawRect: itself, so finding the method proves nothing. What counts is its
// owner: any class other than UXView means that a subclass draws.
bool UXView::overridesDrawRect() const {
    static const OBSel sel = obSel("drawRect:");
    OBClass* cls = obClass();
    const OBMethod* m = cls ? cls->lookupMethod(sel) : nullptr;
    return m && m->owner() != obClassOf<UXView>();
}

// --- Geometry --------------------------------------------------------------------------------------

GFRect UXView::frame() const { return layer()->frame(); }
// The geometry getters keep no copy in the view. They read the layer each time, so a change made
// on the layer directly shows up here too.
GFRect UXView::bounds() const { return layer()->bounds(); }
GFPoint UXView::center() const { return layer()->position(); }
GFAffineTransform UXView::transform() const { return layer()->affineTransform(); }
UXTransform3D UXView::transform3D() const { return layer()->transform(); }

void UXView::setFrame(GFRect frame) {
    static const OBSel sel = obSel("setFrame:");
    obSend<void>(this, sel, frame);
}

void UXView::setBounds(GFRect bounds) {
    static const OBSel sel = obSel("setBounds:");
    obSend<void>(this, sel, bounds);
}

void UXView::setCenter(GFPoint center) {
    static const OBSel sel = obSel("setCenter:");
    obSend<void>(this, sel, center);
}

// The old size has to be read before the layer changes, because sizeDidChange compares it with the
// bounds as they are afterwards. The size compared is that of the bounds, not of the frame.
void UXView::impl_setFrame(GFRect frame) {
    GFSize old = bounds().size;
    layer()->setFrame(frame);
    sizeDidChange(old);
}

void UXView::impl_setBounds(GFRect bounds) {
    GFSize old = this->bounds().size;
    // Setting the bounds can resize the subviews just as setting the frame does, so it ends in the
    // same sizeDidChange.
    layer()->setBounds(GFRectStandardize(bounds));
    sizeDidChange(old);
}

void UXView::impl_setCenter(GFPoint center) { layer()->setPosition(center); }

void UXView::setTransform(GFAffineTransform transform) { layer()->setAffineTransform(transform); }
void UXView::setTransform3D(const UXTransform3D& transform) { layer()->setTransform(transform); }

// Follows up a change of size. A mere move, or a new bounds origin, leaves the size equal and
// returns at once without layout or redrawing.
void UXView::sizeDidChange(GFSize oldSize) {
    if (GFSizeEqualToSize(oldSize, bounds().size)) return;
    if (_autoresizesSubviews) {
        // A copy is walked because each child is resized through setFrame:, which an override may
        // use to add or remove subviews.
        std::vector<Ref<UXView>> children = _subviews;
        for (auto& s : children) s->resizeWithOldSuperviewSize(oldSize);
    }
    setNeedsLayout();
    // The other content modes reuse the existing contents and need only the layout.
    if (_contentMode == UXViewContentModeRedraw) setNeedsDisplay();
}

// Called on the child after the superview has its new size, with the old one passed in. A mask of
// 0 leaves the frame alone.
void UXView::resizeWithOldSuperviewSize(GFSize oldSize) {
    uint64_t m = _autoresizingMask;
    if (!m || !_superview) return;
    GFSize now = _superview->bounds().size;
    GFRect f = frame();
    // The axes are independent: left margin, width and right margin share the change in width, and
    // top margin, height and bottom margin share the change in height.
    autoresizeAxis(oldSize.width, now.width, f.origin.x, f.size.width, m & UXViewAutoresizingFlexibleLeftMargin,
                   m & UXViewAutoresizingFlexibleWidth, m & UXViewAutoresizingFlexibleRightMargin);
    autoresizeAxis(oldSize.height, now.height, f.origin.y, f.size.height, m & UXViewAutoresizingFlexibleTopMargin,
                   m & UXViewAutoresizingFlexibleHeight, m & UXViewAutoresizingFlexibleBottomMargin);
    // Goes through setFrame rather than the layer, so that overrides run and this view's own
    // subviews are resized in their turn.
    setFrame(f);
}

// --- Appearance ------------------------------------------------------------------------------------

GFFloat UXView::alpha() const { return layer()->opacity(); }
// The layer keeps opacity in single precision, so alpha() gives back the nearest float to what was
// set, not always the same number.
void UXView::setAlpha(GFFloat alpha) { layer()->setOpacity(float(alpha)); }
bool UXView::isHidden() const { return layer()->isHidden(); }
bool UXView::isOpaque() const { return layer()->isOpaque(); }
void UXView::setOpaque(bool opaque) { layer()->setOpaque(opaque); }
bool UXView::clipsToBounds() const { return layer()->masksToBounds(); }
void UXView::setClipsToBounds(bool clips) { layer()->setMasksToBounds(clips); }

void UXView::setHidden(bool hidden) {
    static const OBSel sel = obSel("setHidden:");
    obSend<void>(this, sel, hidden);
}

void UXView::impl_setHidden(bool hidden) { layer()->setHidden(hidden); }

void UXView::setBackgroundColor(Ref<UXColor> color) {
    static const OBSel sel = obSel("setBackgroundColor:");
    obSend<void>(this, sel, color);
}

// The view keeps the UXColor for its getter and for description, while the layer receives the
// GFColor inside it. Null clears both.
void UXView::impl_setBackgroundColor(const Ref<UXColor>& color) {
    _backgroundColor = color;
    layer()->setBackgroundColor(color ? color->gfColor() : nullptr);
}

// The nearest view up the chain with a tint of its own decides, this view included. Without one
// the system tint is used, so the result does not depend on a tint having been set.
Ref<UXColor> UXView::tintColor() const {
    for (const UXView* v = this; v; v = v->_superview)
        if (v->_tintColor) return v->_tintColor;
    return UXColor::systemTintColor();
}

// Setting null is a real change as well: the view goes back to inheriting, and the subtree is
// told.
void UXView::setTintColor(Ref<UXColor> color) {
    if (color == _tintColor) return;
    _tintColor = std::move(color);
    tellTintChanged();
}

void UXView::tellTintChanged() {
    tintColorDidChange();
    std::vector<Ref<UXView>> children = _subviews;
    // A child with its own tint does not see the inherited one change, nor do the views below it
    // that inherit from that child, so the whole branch is skipped.
    for (auto& s : children)
        if (!s->_tintColor) s->tellTintChanged();
}

void UXView::tintColorDidChange() {
    static const OBSel sel = obSel("tintColorDidChange");
    obSend<void>(this, sel);
}

// Searches depth first, starting with this view, and returns the first match. With duplicate tags
// a deep view under an earlier subview wins over a later direct subview.
UXView* UXView::viewWithTag(int64_t tag) const {
    if (_tag == tag) return const_cast<UXView*>(this);
    for (const auto& s : _subviews)
        if (UXView* found = s->viewWithTag(tag)) return found;
    return nullptr;
}

void UXView::setSemanticContentAttribute(UXSemanticContentAttribute attribute) {
    // Values outside the enumeration are ignored and the old attribute stays, with no layout asked
    // for.
    if (attribute < UXSemanticContentAttributeUnspecified || attribute > UXSemanticContentAttributeForceRightToLeft) return;
    _semanticContentAttribute = attribute;
    setNeedsLayout();
}

UXUserInterfaceLayoutDirection UXView::userInterfaceLayoutDirectionForSemanticContentAttribute(UXSemanticContentAttribute attribute) {
    switch (attribute) {
    // Playback controls and spatial content keep left to right even in a right-to-left
    // application. Only the forced attribute gives right to left outright, and the default case
    // leaves the choice to the application.
    case UXSemanticContentAttributePlayback:
    case UXSemanticContentAttributeSpatial:
    case UXSemanticContentAttributeForceLeftToRight: return UXUserInterfaceLayoutDirectionLeftToRight;
    case UXSemanticContentAttributeForceRightToLeft: return UXUserInterfaceLayoutDirectionRightToLeft;
    default: return UXApplication::preferredLayoutDirection();
    }
}

void UXView::setContentMode(UXViewContentMode mode) {
    _contentMode = mode;
    layer()->setContentsGravity(std::string(gravityForContentMode(mode)));
    // With Redraw the layer itself asks for display when its bounds change. Every other mode
    // switches that off again, so leaving Redraw needs no extra step.
    layer()->setNeedsDisplayOnBoundsChange(mode == UXViewContentModeRedraw);
}

GFFloat UXView::contentScaleFactor() const { return layer()->contentsScale(); }

void UXView::setContentScaleFactor(GFFloat scale) {
    layer()->setContentsScale(scale);
    // A bitmap drawn at the old scale would be shown at the wrong resolution, so a view that draws
    // is marked for display again.
    if (overridesDrawRect()) setNeedsDisplay();
}

// --- Hierarchy ---------------------------------------------------------------------------------------

UXWindow* UXView::window() const {
    // Walks to the top of the hierarchy and asks whether that is a window. A detached tree gives
    // null, and a window gives itself.
    const UXView* top = this;
    while (top->_superview) top = top->_superview;
    return dynamic_cast<UXWindow*>(const_cast<UXView*>(top));
}

// A view counts as its own descendant, which insertSubview relies on when it looks for cycles. A
// null argument gives false.
bool UXView::isDescendantOfView(const UXView* view) const {
    for (const UXView* v = this; v; v = v->_superview)
        if (v == view) return true;
    return false;
}

void UXView::addSubview(UXView* view) {
    // An index equal to the count means the front, after the last subview.
    if (view) insertSubview(view, _subviews.size());
}

void UXView::insertSubview_atIndex(UXView* view, int64_t index) {
    // A negative index becomes 0, as it would otherwise turn into a huge unsigned number. One that
    // is too large is cut down in insertSubview.
    insertSubview(view, size_t(std::max<int64_t>(index, 0)));
}

void UXView::insertSubview_aboveSubview(UXView* view, UXView* sibling) {
    // insertSubview counts a view that moves within this one out of its old slot.
    auto it = std::find(_subviews.begin(), _subviews.end(), Ref<UXView>(sibling));
    // The slot just after the sibling. If the sibling is not a subview here, the view goes to the
    // front.
    size_t index = it == _subviews.end() ? _subviews.size() : size_t(it - _subviews.begin()) + 1;
    insertSubview(view, index);
}

void UXView::insertSubview_belowSubview(UXView* view, UXView* sibling) {
    auto it = std::find(_subviews.begin(), _subviews.end(), Ref<UXView>(sibling));
    // Taking the sibling's own slot pushes the sibling up by one. An unknown sibling sends the
    // view to the back.
    size_t index = it == _subviews.end() ? 0 : size_t(it - _subviews.begin());
    insertSubview(view, index);
}

// Only reorders a view that is already a subview; anything else is ignored and not added. The move
// takes the short branch of insertSubview, so no superview or window notices are sent.
void UXView::bringSubviewToFront(UXView* view) {
    if (view && view->_superview == this) insertSubview(view, _subviews.size());
}

void UXView::sendSubviewToBack(UXView* view) {
    if (view && view->_superview == this) insertSubview(view, 0);
}

void UXView::exchangeSubviewAtIndex_withSubviewAtIndex(int64_t a, int64_t b) {
    size_t n = _subviews.size();
    // The sign is tested before the cast to size_t. Equal indices are turned away too, as there is
    // nothing to swap.
    if (a < 0 || b < 0 || size_t(a) >= n || size_t(b) >= n || a == b) return;
    std::swap(_subviews[size_t(a)], _subviews[size_t(b)]);
    size_t lo = size_t(std::min(a, b)), hi = size_t(std::max(a, b));
    // The higher slot is settled first, so the lower view is then placed under a neighbour that
    // already stands in its final position.
    placeLayer(_subviews[hi].get(), hi);
    placeLayer(_subviews[lo].get(), lo);
}

// Brings the sublayer order into line with _subviews, which must already hold the view at index.
// The layer is placed relative to the next subview's layer and not by number, so sublayers that
// belong to no view do not upset the count.
void UXView::placeLayer(UXView* view, size_t index) {
    if (index + 1 < _subviews.size()) layer()->insertSublayer_below(view->layer(), _subviews[index + 1]->layer());
    else layer()->addSublayer(view->layer());
}

// The one place where a view enters _subviews. A view already here is only moved, without notices;
// one from elsewhere goes through the full sequence of leaving, entering and telling.
void UXView::insertSubview(UXView* view, size_t index) {
    if (!view || view == this) return;
    // Putting a view under its own descendant would close a loop, and the walks up _superview
    // would then not end.
    if (isDescendantOfView(view)) {
        OB_REPORT("-[UXView addSubview:]", "a view cannot become a subview of its own subview");
        return;
    }
    // The old superview's list may hold the last reference, and erasing the entry would destroy
    // the view in the middle of the move.
    Ref<UXView> keep(view);
    if (view->_superview == this) {
        auto it = std::find(_subviews.begin(), _subviews.end(), keep);
        size_t current = size_t(it - _subviews.begin());
        _subviews.erase(it);
        // The index was counted with the view still in its old slot. Putting A above B in [A, B,
        // C] asks for index 2; after A is taken out of slot 0 that becomes 1, and the result is
        // [B, A, C].
        if (index > current) --index;
        index = std::min(index, _subviews.size());
        _subviews.insert(_subviews.begin() + ptrdiff_t(index), keep);
        placeLayer(view, index);
        return;
    }
    // Both windows are read before anything moves. Once _superview changes, view->window() would
    // give the new one.
    UXWindow* oldWindow = view->window();
    UXWindow* newWindow = window();
    // The first half of the notices goes out while the view is still attached to its old place.
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->moveSubtreeToWindow(oldWindow, newWindow, false);
    // The superview is read only now, after the notices, since one of them may already have taken
    // the view out of it.
    if (UXView* old = view->_superview) {
        old->willRemoveSubview(view);
        old->_subviews.erase(std::find(old->_subviews.begin(), old->_subviews.end(), keep));
        view->_superview = nullptr;
    }
    // The count may have changed since the caller worked out the index, through the notices, so
    // the index is limited again just before use.
    index = std::min(index, _subviews.size());
    _subviews.insert(_subviews.begin() + ptrdiff_t(index), keep);
    view->_superview = this;
    placeLayer(view, index);
    // The second half waits until the list, the superview pointer and the layer all agree, so
    // those told find a finished hierarchy.
    if (oldWindow != newWindow) view->moveSubtreeToWindow(oldWindow, newWindow, true);
    view->didMoveToSuperview();
    didAddSubview(view);
    // The new surroundings can change the traits, the safe area and the margins of the whole
    // subtree.
    view->updateEnvironment();
    view->setNeedsLayout();
}

// Runs the same two halves of notices as insertSubview, with null as the destination. A view
// without a superview returns at once, so a second call does nothing.
void UXView::removeFromSuperview() {
    UXView* superview = _superview;
    if (!superview) return;
    // The superview's list may hold the last reference to this view, and the steps after the erase
    // still use it.
    Ref<UXView> keep(this);
    UXWindow* oldWindow = window();
    willMoveToSuperview(nullptr);
    // Must come before the view is unlinked: the first responder is looked for beneath this view
    // while the window is still reachable from it.
    if (oldWindow) moveSubtreeToWindow(oldWindow, nullptr, false);
    superview->willRemoveSubview(this);
    auto& list = superview->_subviews;
    list.erase(std::find(list.begin(), list.end(), keep));
    // Cleared before the second half of the notices, so that window() and the superview already
    // read as null there.
    _superview = nullptr;
    layer()->removeFromSuperlayer();
    if (oldWindow) moveSubtreeToWindow(oldWindow, nullptr, true);
    didMoveToSuperview();
    updateEnvironment();
}

// Lists this view and everything below it, level by level: a root R with A and B, where A holds C,
// gives R, A, B, C. Superviews therefore come before their subviews. The references keep the views
// alive even if a callback removes them during a walk.
std::vector<Ref<UXView>> UXView::subtree() {
    std::vector<Ref<UXView>> order{Ref<UXView>(this)};
    // The list grows while it is being read, so it is walked by index; an iterator into it would
    // be invalidated by push_back.
    for (size_t i = 0; i < order.size(); ++i)
        for (const auto& s : order[i]->_subviews) order.push_back(s);
    return order;
}

// Called twice for one move, first with did false and then with did true, using the same pair of
// windows. Each call takes its own list of the subtree.
void UXView::moveSubtreeToWindow(UXWindow* from, UXWindow* to, bool did) {
    // A missing window counts as not visible, like a hidden one. Moving between two visible
    // windows is thus no appearance or disappearance for the controllers.
    bool wasVisible = from && !from->isHidden();
    bool willBeVisible = to && !to->isHidden();
    if (!did && from && from != to) {
        // A first responder leaving its window gives up first responder status first.
        if (auto* first = dynamic_cast<UXView*>(from->firstResponder()); first && first->isDescendantOfView(this))
            first->resignFirstResponder();
    }
    std::vector<Ref<UXView>> order = subtree();
    for (auto& v : order) {
        if (!did) v->willMoveToWindow(to);
        else v->didMoveToWindow();
        UXViewController* vc = v->viewController();
        // Window notices go to every view in the list, but appearance calls only to controllers
        // that take them from their views, and only when visibility really changes.
        if (!vc || wasVisible == willBeVisible || !vc->forwardsAppearanceFromViews()) continue;
        if (!did) vc->beginAppearanceTransition_animated(willBeVisible, false);
        else vc->endAppearanceTransition();
    }
}

// Used when the window itself is shown or hidden and no view moves.
void UXView::windowVisibilityChanged(bool visible) {
    std::vector<Ref<UXView>> order = subtree();
    // The controllers are collected first and held by reference, so the calls below cannot destroy
    // one that is still waiting.
    std::vector<Ref<UXViewController>> controllers;
    for (auto& v : order)
        if (UXViewController* vc = v->viewController(); vc && vc->forwardsAppearanceFromViews())
            controllers.emplace_back(vc);
    // All controllers begin before the first one ends, so nobody sees another finished while a
    // third has not started.
    for (auto& vc : controllers) vc->beginAppearanceTransition_animated(visible, false);
    for (auto& vc : controllers) vc->endAppearanceTransition();
}

void UXView::willMoveToSuperview(UXView* superview) {
    static const OBSel sel = obSel("willMoveToSuperview:");
    obSend<void>(this, sel, superview);
}

void UXView::didMoveToSuperview() {
    static const OBSel sel = obSel("didMoveToSuperview");
    obSend<void>(this, sel);
}

void UXView::willMoveToWindow(UXWindow* window) {
    static const OBSel sel = obSel("willMoveToWindow:");
    obSend<void>(this, sel, window);
}

void UXView::didMoveToWindow() {
    static const OBSel sel = obSel("didMoveToWindow");
    obSend<void>(this, sel);
}

void UXView::didAddSubview(UXView* subview) {
    static const OBSel sel = obSel("didAddSubview:");
    obSend<void>(this, sel, subview);
}

void UXView::willRemoveSubview(UXView* subview) {
    static const OBSel sel = obSel("willRemoveSubview:");
    obSend<void>(this, sel, subview);
}

// --- Layout ----------------------------------------------------------------------------------------------

void UXView::setNeedsLayout() { layer()->setNeedsLayout(); }
// The layer decides whether layout is due. When it is, the call comes back through
// layoutSublayersOfLayer.
void UXView::layoutIfNeeded() { layer()->layoutIfNeeded(); }

void UXView::layoutSubviews() {
    static const OBSel sel = obSel("layoutSubviews");
    obSend<void>(this, sel);
}

GFSize UXView::sizeThatFits(GFSize size) {
    static const OBSel sel = obSel("sizeThatFits:");
    return obSend<GFSize>(this, sel, size);
}

// Ignores the size offered and answers with the present one, so a plain view has no preferred
// size. Subclasses with content override sizeThatFits:.
GFSize UXView::impl_sizeThatFits(GFSize) { return bounds().size; }

// Offers the current bounds size and keeps the frame's origin, so the view grows or shrinks from
// that corner and not about its centre.
void UXView::sizeToFit() {
    GFRect b = bounds();
    GFSize fit = sizeThatFits(b.size);
    GFRect f = frame();
    setFrame({f.origin, fit});
}

GFSize UXView::intrinsicContentSize() {
    static const OBSel sel = obSel("intrinsicContentSize");
    return obSend<GFSize>(this, sel);
}

void UXView::layoutSublayersOfLayer(UXLayer* layer) {
    // The view may be the delegate of other layers as well; only its own layer starts a layout.
    if (layer != _layer.get()) return;
    // The calls below run code that may remove the view. This reference, and the one on the
    // controller, keep both alive until the last call.
    Ref<UXView> keep(this);
    // Done before the layout, so that layoutSubviews already works with the current safe area and
    // margins.
    noteEnvironmentChanges();
    Ref<UXViewController> vc(viewController());
    if (vc) vc->viewWillLayoutSubviews();
    layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
}

// --- Conversion --------------------------------------------------------------------------------------------

GFPoint UXView::convertPoint_toView(GFPoint point, const UXView* view) const {
    // The layers do the arithmetic. A null view is handed on as a null layer, and the same goes
    // for the other three conversions.
    return layer()->convertPoint_toLayer(point, view ? view->layer() : nullptr);
}

GFPoint UXView::convertPoint_fromView(GFPoint point, const UXView* view) const {
    return layer()->convertPoint_fromLayer(point, view ? view->layer() : nullptr);
}

GFRect UXView::convertRect_toView(GFRect rect, const UXView* view) const {
    return layer()->convertRect_toLayer(rect, view ? view->layer() : nullptr);
}

GFRect UXView::convertRect_fromView(GFRect rect, const UXView* view) const {
    return layer()->convertRect_fromLayer(rect, view ? view->layer() : nullptr);
}

// --- Hit-testing --------------------------------------------------------------------------------------------

UXView* UXView::hitTest_withEvent(GFPoint point, UXEvent* event) {
    static const OBSel sel = obSel("hitTest:withEvent:");
    return obSend<UXView*>(this, sel, point, event);
}

bool UXView::pointInside_withEvent(GFPoint point, UXEvent* event) {
    static const OBSel sel = obSel("pointInside:withEvent:");
    return obSend<bool>(this, sel, point, event);
}

UXView* UXView::impl_hitTest(GFPoint point, UXEvent* event) {
    // The opacity is single precision, so the limit is too: an alpha of 0.01 is hit.
    if (!_userInteractionEnabled || isHidden() || layer()->opacity() < 0.01f) return nullptr;
    // A point outside this view ends the search here, so a subview sticking out of its superview
    // is not hit on the part outside. Overriding pointInside:withEvent: changes that for the whole
    // branch.
    if (!pointInside_withEvent(point, event)) return nullptr;
    // The tests below can run overrides that change the subviews, so a copy is walked.
    std::vector<Ref<UXView>> children = _subviews;
    // Later subviews lie in front, so the walk goes backwards and the frontmost hit wins. Each
    // child gets the point in its own coordinates.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GFPoint local = (*it)->convertPoint_fromView(point, this);
        if (UXView* hit = (*it)->hitTest_withEvent(local, event)) return hit;
    }
    // No subview claimed the point, but it lies inside, so the view itself is hit. A disabled,
    // hidden or nearly transparent view has already returned null above and takes its subtree with
    // it.
    return this;
}

bool UXView::impl_pointInside(GFPoint point, UXEvent*) { return GFRectContainsPoint(bounds(), point); }

// --- Drawing and snapshots ------------------------------------------------------------------------------------

void UXView::setNeedsDisplay() {
    // Without an override of drawRect: there is nothing to draw, and contents set on the layer
    // directly are left alone.
    if (overridesDrawRect()) layer()->setNeedsDisplay();
}

// The rectangle is not used; the whole view is marked.
void UXView::setNeedsDisplayInRect(GFRect) { setNeedsDisplay(); }

void UXView::drawRect(GFRect rect) {
    static const OBSel sel = obSel("drawRect:");
    obSend<void>(this, sel, rect);
}

void UXView::displayLayer(UXLayer* layer) {
    // Only views that draw get a bitmap; the others show their layer's own contents.
    if (layer == _layer.get() && overridesDrawRect()) layer->displayIntoBackingStore();
}

// Bridges the layer's drawing to drawRect:. The context is made current for the call, so drawing
// code that asks for the current context gets this one, and it is popped afterwards to restore the
// one before.
void UXView::drawLayer_inContext(UXLayer* layer, GFContext* context) {
    if (layer != _layer.get() || !context) return;
    Ref<UXView> keep(this);
    UXGraphicsPushContext(context);
    drawRect(bounds());
    UXGraphicsPopContext();
}

// Draws the layer tree into the current context, fitted to rect. It reports false when there is no
// context or the bounds are empty.
bool UXView::drawViewHierarchyInRect_afterScreenUpdates(GFRect rect, bool afterUpdates) {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return false;
    if (afterUpdates) layoutIfNeeded();
    GFRect b = bounds();
    // Also keeps the scale below from dividing by zero.
    if (b.size.width <= 0 || b.size.height <= 0) return false;
    context->saveGState();
    // The last call acts first on a point. With bounds (0, 50, 100, 100) and rect (10, 10, 50,
    // 50), the point (0, 50) moves to (0, 0), is scaled by 0.5 and lands on (10, 10). The two axes
    // scale separately, so a rect of another shape stretches the picture.
    context->translateCTM(rect.origin.x, rect.origin.y);
    context->scaleCTM(rect.size.width / b.size.width, rect.size.height / b.size.height);
    context->translateCTM(-b.origin.x, -b.origin.y);
    layer()->renderPresentationInContext(context);
    context->restoreGState();
    return true;
}

Ref<UXImage> UXView::snapshotImage(GFFloat scale) {
    layoutIfNeeded();
    GFRect b = bounds();
    // An empty view has no picture, and the caller has to cope with null.
    if (b.size.width <= 0 || b.size.height <= 0) return nullptr;
    UXGraphicsBeginImageContextWithOptions(b.size, false, scale);
    // Layout was brought up to date at the top, so there is no need to ask for it a second time.
    drawViewHierarchyInRect_afterScreenUpdates(b, false);
    return UXGraphicsEndImageContextTakingImage();
}

// Gives a plain view showing a picture of this one, which does not follow later changes. The
// argument is not used: layout is brought up to date either way. With empty bounds the view comes
// back without contents.
Ref<UXView> UXView::snapshotViewAfterScreenUpdates(bool) {
    Ref<UXImage> image = snapshotImage(0);
    Ref<UXView> view = make(GFRect{{0, 0}, bounds().size});
    if (image) {
        view->layer()->setContents(image->gfImage());
        // The contents take the image's scale, so that its pixels are shown at the size they were
        // drawn.
        view->layer()->setContentsScale(image->scale());
    }
    return view;
}

// --- Traits, safe area, margins ----------------------------------------------------------------------------------

Ref<UXTraitCollection> UXView::traitCollection() const {
    // The nearest source wins: the view's own controller, then the superview, which asks the same
    // question further up.
    if (UXViewController* vc = viewController()) return vc->traitCollection();
    if (_superview) return _superview->traitCollection();
    UXScreen* screen = UXScreen::mainScreen();
    Ref<UXTraitCollection> s = screen->traitCollection();
    // At the top of a tree without a controller only these three traits come from the screen. The
    // size classes are not passed on, and updateEnvironment uses that to tell a first placement
    // from a change.
    return UXTraitCollection::traitCollectionWithTraitsFromCollections(
        {UXTraitCollection::traitCollectionWithUserInterfaceIdiom(s->userInterfaceIdiom()),
         UXTraitCollection::traitCollectionWithDisplayScale(s->displayScale()),
         UXTraitCollection::traitCollectionWithForceTouchCapability(s->forceTouchCapability())});
}

void UXView::traitCollectionDidChange(UXTraitCollection* previous) {
    static const OBSel sel = obSel("traitCollectionDidChange:");
    obSend<void>(this, sel, previous);
}

namespace {

// While a subtree's environment is brought up to date, each view's safe rectangle is worked out once: each one is
// its superview's, converted, so asking again for every view below is the depth squared in conversions. Nothing
// it depends on moves until someone is told of a change, and those told run with no rectangles kept.
thread_local std::unordered_map<const UXView*, GFRect>* tSafeRects = nullptr;

// Opens a table for the length of a scope and puts the outer one back at the end, so scopes can
// nest. The table is a member and tSafeRects points at it, hence no copying. As the pointer is
// thread_local, other threads do not see it.
class SafeRectsKept {
public:
    SafeRectsKept() : _outer(tSafeRects) { tSafeRects = &_rects; }
    ~SafeRectsKept() { tSafeRects = _outer; }
    SafeRectsKept(const SafeRectsKept&) = delete;
    SafeRectsKept& operator=(const SafeRectsKept&) = delete;

private:
    std::unordered_map<const UXView*, GFRect> _rects;
    std::unordered_map<const UXView*, GFRect>* _outer;
};

// Around a change told to a view or its controller: nothing kept is used meanwhile, and nothing kept survives it.
class SafeRectsDropped {
public:
    // Taking the pointer away makes safeRect compute afresh while callbacks run. If no table is in
    // use, nothing is paused and the destructor merely restores null.
    SafeRectsDropped() : _paused(std::exchange(tSafeRects, nullptr)) {}
    ~SafeRectsDropped() {
        // The callbacks may have moved views, so the old entries go. The table itself comes back
        // into use and fills up again from there.
        if (_paused) _paused->clear();
        tSafeRects = _paused;
    }
    SafeRectsDropped(const SafeRectsDropped&) = delete;
    SafeRectsDropped& operator=(const SafeRectsDropped&) = delete;

private:
    std::unordered_map<const UXView*, GFRect>* _paused;
};

}  // namespace

// The part of the bounds not covered by the safe area insets, in this view's own coordinates. It
// recurses up to the window, or to the top of a detached tree.
GFRect UXView::safeRect() const {
    if (tSafeRects)
        if (auto kept = tSafeRects->find(this); kept != tSafeRects->end()) return kept->second;
    const GFRect found = [this] {
        GFRect b = bounds();
        // A window is where the recursion ends and the insets come from. A detached top view has
        // no insets and gives its whole bounds.
        if (auto* w = dynamic_cast<const UXWindow*>(this)) return GFEdgeInsetsInsetRect(b, w->windowSafeAreaInsets());
        if (!_superview) return b;
        GFRect parent = convertRect_fromView(_superview->safeRect(), _superview);
        // Takes the overlap on each edge, never less than 0. With a superview inset by 20 at the
        // top, a subview at y = 0 sees the safe edge at 20 and gets 20; one at y = 50 sees it at
        // -30 and gets 0.
        GFEdgeInsets i{std::max<GFFloat>(0, GFRectGetMinY(parent) - GFRectGetMinY(b)),
                       std::max<GFFloat>(0, GFRectGetMinX(parent) - GFRectGetMinX(b)),
                       std::max<GFFloat>(0, GFRectGetMaxY(b) - GFRectGetMaxY(parent)),
                       std::max<GFFloat>(0, GFRectGetMaxX(b) - GFRectGetMaxX(parent))};
        // The controller's extra insets are added after the limit at 0, so they count in full even
        // where the superview's safe area does not reach this view.
        if (UXViewController* vc = viewController()) {
            GFEdgeInsets extra = vc->additionalSafeAreaInsets();
            i = {i.top + extra.top, i.left + extra.left, i.bottom + extra.bottom, i.right + extra.right};
        }
        // Keeps the insets within the bounds, the top and left taking precedence. At a height of
        // 30 with 20 at the top and 20 at the bottom, the bottom is cut to 10, and the remaining
        // height is 0 rather than negative.
        i.top = std::min(i.top, b.size.height);
        i.bottom = std::min(i.bottom, b.size.height - i.top);
        i.left = std::min(i.left, b.size.width);
        i.right = std::min(i.right, b.size.width - i.left);
        return GFEdgeInsetsInsetRect(b, i);
    }();
    // The pointer is tested again because it may be null. The superview's rectangle was stored on
    // the way, during the recursion.
    if (tSafeRects) tSafeRects->emplace(this, found);
    return found;
}

GFEdgeInsets UXView::safeAreaInsets() const {
    // Outside a window there is no safe area to speak of, so the insets are zero whatever
    // additional insets a controller has.
    if (!window() && !dynamic_cast<const UXWindow*>(this)) return GFEdgeInsetsZero;
    GFRect b = bounds(), s = safeRect();
    // A null rectangle has no edges to measure from, so the whole height is reported as the top
    // inset.
    if (GFRectIsNull(s)) return {b.size.height, 0, 0, 0};
    return {GFRectGetMinY(s) - GFRectGetMinY(b), GFRectGetMinX(s) - GFRectGetMinX(b),
            GFRectGetMaxY(b) - GFRectGetMaxY(s), GFRectGetMaxX(b) - GFRectGetMaxX(s)};
}

// Built from safeAreaInsets and not from safeRect, so a view outside a window gets its full
// bounds.
GFRect UXView::safeAreaLayoutFrame() const { return GFEdgeInsetsInsetRect(bounds(), safeAreaInsets()); }

void UXView::safeAreaInsetsDidChange() {
    static const OBSel sel = obSel("safeAreaInsetsDidChange");
    obSend<void>(this, sel);
}

namespace {

// The margins a view lays out in, given its safe area (asked once: it converts through every superview).
GFEdgeInsets marginsWithSafeArea(GFEdgeInsets m, UXViewController* vc, bool fromSafeArea, const GFEdgeInsets& safe) {
    // The controller's minimum is applied edge by edge before the safe area is added. A margin of
    // 8 with a minimum of 16 and a safe inset of 44 gives 60, not 52.
    if (vc && vc->viewRespectsSystemMinimumLayoutMargins()) {
        GFEdgeInsets minimum = vc->systemMinimumLayoutMargins();
        m = {std::max(m.top, minimum.top), std::max(m.left, minimum.left), std::max(m.bottom, minimum.bottom),
             std::max(m.right, minimum.right)};
    }
    if (fromSafeArea) m = {m.top + safe.top, m.left + safe.left, m.bottom + safe.bottom, m.right + safe.right};
    return m;
}

}  // namespace

GFEdgeInsets UXView::layoutMargins() const {
    // The safe area is asked for only when the margins use it, which saves the walk up the
    // hierarchy.
    return marginsWithSafeArea(_layoutMargins, viewController(), _insetsMarginsFromSafeArea,
                               _insetsMarginsFromSafeArea ? safeAreaInsets() : GFEdgeInsetsZero);
}

void UXView::setLayoutMargins(GFEdgeInsets margins) {
    _layoutMargins = margins;
    // Compares the resulting margins with the last ones reported, so setting an equal value tells
    // nobody.
    noteEnvironmentChanges();
}

void UXView::setInsetsLayoutMarginsFromSafeArea(bool on) {
    _insetsMarginsFromSafeArea = on;
    noteEnvironmentChanges();
}

void UXView::layoutMarginsDidChange() {
    static const OBSel sel = obSel("layoutMarginsDidChange");
    obSend<void>(this, sel);
}

// Reports a changed safe area first and changed margins second, as the margins may be built on the
// safe area. It can be called at any time; when nothing differs from the last report, nothing is
// sent.
void UXView::noteEnvironmentChanges() {
    GFEdgeInsets safe = safeAreaInsets();
    if (!edgesEqual(safe, _lastSafeArea)) {
        SafeRectsDropped told;
        // Recorded before anyone is told. A callback that sets margins comes back into this
        // method, and would otherwise find the old value and report the same change again.
        _lastSafeArea = safe;
        safeAreaInsetsDidChange();
        // The view hears first and its controller second, for the safe area as for the margins.
        // The controller is looked up after the view was told, since that call may have changed
        // it.
        if (UXViewController* vc = viewController()) vc->viewSafeAreaInsetsDidChange();
        setNeedsLayout();
        safe = safeAreaInsets();  // those told may have moved it again
    }
    GFEdgeInsets margins = marginsWithSafeArea(_layoutMargins, viewController(), _insetsMarginsFromSafeArea, safe);
    if (!edgesEqual(margins, _lastMargins)) {
        SafeRectsDropped told;
        // Recorded first for the same reason as the safe area above.
        _lastMargins = margins;
        layoutMarginsDidChange();
        if (UXViewController* vc = viewController()) vc->viewLayoutMarginsDidChange();
        setNeedsLayout();
    }
}

// Brings traits, safe area and margins up to date for the whole subtree after a move. The list
// runs from superviews to subviews, so a view's surroundings have been dealt with before the view
// itself.
void UXView::updateEnvironment() {
    UXApplication::LayoutDirectionHold direction;  // each view of the subtree asks
    SafeRectsKept safeRects;
    std::vector<Ref<UXView>> order = subtree();
    for (auto& v : order) {
        Ref<UXTraitCollection> now = v->traitCollection();
        if (!v->_lastTraits || !v->_lastTraits->isEqual(now.get())) {
            // Stored before the callbacks, so a nested update started by one of them does not
            // report this change again.
            Ref<UXTraitCollection> previous = std::exchange(v->_lastTraits, now);
            // The traits a view first gets when it is placed are no change to report.
            bool placed = previous && (previous->horizontalSizeClass() != UXUserInterfaceSizeClassUnspecified ||
                                       previous->verticalSizeClass() != UXUserInterfaceSizeClassUnspecified);
            // The skip also passes over noteEnvironmentChanges for this view.
            // layoutSublayersOfLayer calls it when the view is next laid out.
            if (!placed) continue;
            SafeRectsDropped told;
            // For traits the controller hears before the view, the other way round from the safe
            // area and margins.
            if (UXViewController* vc = v->viewController()) vc->traitsDidChange(previous.get());
            v->traitCollectionDidChange(previous.get());
        }
        v->noteEnvironmentChanges();
    }
}

// --- Gesture recognizers --------------------------------------------------------------------------------------------

void UXView::addGestureRecognizer(UXGestureRecognizer* recognizer) {
    if (!recognizer) return;
    // The old view's list may hold the last reference, and it is given up on the next line.
    Ref<UXGestureRecognizer> keep(recognizer);
    // A recognizer belongs to one view at a time, so adding it here takes it away from the other.
    if (UXView* old = recognizer->view(); old && old != this) old->removeGestureRecognizer(recognizer);
    // Adding the same recognizer twice leaves the single entry and its position as they were.
    if (std::find(_recognizers.begin(), _recognizers.end(), keep) != _recognizers.end()) return;
    _recognizers.push_back(keep);
    recognizer->setView(this);
}

void UXView::removeGestureRecognizer(UXGestureRecognizer* recognizer) {
    auto it = std::find(_recognizers.begin(), _recognizers.end(), Ref<UXGestureRecognizer>(recognizer));
    // A recognizer that is not attached here is left alone, so its view pointer is not cleared for
    // another view's sake.
    if (it == _recognizers.end()) return;
    // Keeps the recognizer alive across the erase, because setView is called on it afterwards.
    Ref<UXGestureRecognizer> keep = *it;
    _recognizers.erase(it);
    recognizer->setView(nullptr);
}

bool UXView::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    static const OBSel sel = obSel("gestureRecognizerShouldBegin:");
    return obSend<bool>(this, sel, recognizer);
}

// --- Animations ---------------------------------------------------------------------------------------------------------

namespace {

// Reports success through the main queue instead of calling at once, so the completion does not
// run inside the call that started the block, even when nothing was animated.
void completeSoon(std::function<void(bool)> completion) {
    if (!completion) return;
    obDispatchAsync(obDispatchGetMainQueue(), [completion = std::move(completion)] { completion(true); });
}

// How a block differs from the plain one.
struct BlockKind {
    // NAN stands for no spring. runBlock tests for it, so a real damping must not be NAN.
    double springDamping = NAN, springVelocity = 0;
    bool keyframes = false;
};

// The shared body of the block methods: open a frame, run the changes inside it, close it. Changes
// made meanwhile reach the frame when the layer asks the view for an action.
void runBlock(double duration, double delay, uint64_t options, OBObject* factory, const std::function<void()>& animations,
              std::function<void(bool)> completion, BlockKind kind = {}) {
    // With no duration or with animations switched off, the changes still take effect at once and
    // the completion still comes.
    if (!animations || duration <= 0 || !UXViewAnimationState::enabled()) {
        if (animations) UXView::performWithoutAnimation(animations);
        completeSoon(std::move(completion));
        return;
    }
    UXViewAnimationFrame opened = UXViewAnimationState::frameFor(duration, delay, options, factory, std::move(completion));
    if (!std::isnan(kind.springDamping)) opened.springDamping = kind.springDamping, opened.springVelocity = kind.springVelocity;
    if (kind.keyframes) opened.keyframes = std::make_shared<UXViewKeyframes>();
    // The frame has to be on the stack before the block runs, because impl_actionForLayer consults
    // UXViewAnimationState while properties are being set.
    UXViewAnimationState::push(std::move(opened));
    animations();
    // The keyframes are complete only after the block has run, and their animations must be added
    // while its frame is still the current one.
    if (kind.keyframes) UXViewAnimationState::addKeyframeAnimations(*UXViewAnimationState::current(), options & (1 << 10));
    // Laying out now, inside the frame, lets the position and size changes that layout makes join
    // the animation. After the pop they would be outside it.
    if (UXViewAnimationState::current()->options & UXViewAnimationOptionLayoutSubviews)
        for (const auto& weak : std::vector<Weak<UXView>>(UXViewAnimationState::current()->animatedViews))
            if (Ref<UXView> v = weak.lock()) v->layoutIfNeeded();
    UXViewAnimationFrame frame = UXViewAnimationState::pop();
    // Comes last, once the block can add no more animations.
    frame.delegate->blockEnded();
}

}  // namespace

void UXView::animateWithDuration_animations(double duration, std::function<void()> animations) {
    runBlock(duration, 0, 0, nullptr, animations, nullptr);
}

void UXView::animateWithDuration_animations_completion(double duration, std::function<void()> animations,
                                                       std::function<void(bool)> completion) {
    runBlock(duration, 0, 0, nullptr, animations, std::move(completion));
}

void UXView::animateWithDuration_delay_options_animations_completion(double duration, double delay, uint64_t options,
                                                                     std::function<void()> animations,
                                                                     std::function<void(bool)> completion) {
    runBlock(duration, delay, options, nullptr, animations, std::move(completion));
}

// The same as the method above it, but with a factory object handed on to the frame; the public
// variants pass null there.
void UXView::_animateWithDuration_delay_options_factory_animations_completion(double duration, double delay,
                                                                              uint64_t options, OBObject* factory,
                                                                              std::function<void()> animations,
                                                                              std::function<void(bool)> completion) {
    runBlock(duration, delay, options, factory, animations, std::move(completion));
}

void UXView::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
    double duration, double delay, double dampingRatio, double velocity, uint64_t options,
    std::function<void()> animations, std::function<void(bool)> completion) {
    BlockKind kind;
    // NaN must be replaced here, as runBlock would take it for no spring at all. An infinite or
    // NaN velocity likewise becomes 0.
    kind.springDamping = std::isnan(dampingRatio) ? 1 : dampingRatio;
    kind.springVelocity = std::isfinite(velocity) ? velocity : 0;
    runBlock(duration, delay, options, nullptr, animations, std::move(completion), kind);
}

void UXView::animateKeyframesWithDuration_delay_options_animations_completion(double duration, double delay,
                                                                             uint64_t options,
                                                                             std::function<void()> animations,
                                                                             std::function<void(bool)> completion) {
    BlockKind kind;
    kind.keyframes = true;
    // The option is forced on, so that a keyframe block nested in another block keeps the duration
    // it was given; the keyframes are fractions of it.
    runBlock(duration, delay, options | UXViewAnimationOptionOverrideInheritedDuration, nullptr, animations,
             std::move(completion), kind);
}

void UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(double start, double duration,
                                                                           const std::function<void()>& animations) {
    UXViewAnimationFrame* f = UXViewAnimationState::current();
    if (!f || !f->keyframes) {
        // Outside a keyframe block the changes just happen.
        if (animations) performWithoutAnimation(animations);
        return;
    }
    // The shared pointer is held because the block may open nested frames, after which f might no
    // longer be valid. From here on only keyframes is used.
    auto keyframes = f->keyframes;
    // Start and length are fractions of the whole duration, held to 0 to 1: a start of 1.5 becomes
    // 1. NaN is turned into 0 first, because clamp would let it through.
    keyframes->start = std::clamp(std::isnan(start) ? 0.0 : start, 0.0, 1.0);
    keyframes->length = std::clamp(std::isnan(duration) ? 0.0 : duration, 0.0, 1.0);
    if (animations) animations();
    // Ends this keyframe after its changes have been made, before the next call sets a new start
    // and length.
    keyframes->closeKeyframe();
}

void UXView::transitionWithView_duration_options_animations_completion(UXView* view, double duration, uint64_t options,
                                                                        std::function<void()> animations,
                                                                        std::function<void(bool)> completion) {
    // Without a view, a duration or animations there is no transition, but the changes are made
    // and the completion follows all the same.
    if (!view || duration <= 0 || !UXViewAnimationState::enabled()) {
        if (animations) performWithoutAnimation(animations);
        completeSoon(std::move(completion));
        return;
    }
    Ref<UXViewAnimationBlockDelegate> delegate = UXViewAnimationBlockDelegate::make(std::move(completion));
    Ref<UXLayerTransition> fade = UXLayerTransition::animation();
    fade->setDuration(duration);
    // The curve sits in bits 16 to 19 of the options: 0x20000 shifted down by 16 and masked gives
    // 2.
    fade->setTimingFunction(UXViewAnimationState::timingForCurve(int64_t((options >> 16) & 0xF)));
    fade->setDelegate(delegate);
    // Announced before the animation is put on the layer, so the delegate already counts on it
    // when the first callback can arrive.
    delegate->animationAdded();
    // Added while the layer still has its old content; the changes come on the next line.
    view->layer()->addAnimation_forKey(fade.get(), "transition");
    // The changes run without animations of their own, so the transition is the only thing that
    // moves.
    if (animations) performWithoutAnimation(animations);
    delegate->blockEnded();
}

// Pushes a disabled frame over whatever is open, so an enclosing block does not animate these
// changes. After the pop that block carries on as before.
void UXView::performWithoutAnimation(const std::function<void()>& actions) {
    if (!actions) return;
    UXViewAnimationFrame frame;
    frame.disabled = true;
    UXViewAnimationState::push(std::move(frame));
    actions();
    UXViewAnimationState::pop();
}

// A switch for all views: runBlock and the transition above check it and then make their changes
// directly.
void UXView::setAnimationsEnabled(bool enabled) { UXViewAnimationState::setEnabled(enabled); }
bool UXView::areAnimationsEnabled() { return UXViewAnimationState::enabled(); }

// Opens a frame and leaves it on the stack, so every call needs a matching commitAnimations. The
// changes in between are animated over 0.2 seconds unless setAnimationDuration says otherwise.
void UXView::beginAnimations_context(std::string animationID, void* context) {
    UXViewAnimationFrame frame = UXViewAnimationState::frameFor(0.2, 0, UXViewAnimationOptionOverrideInheritedDuration |
                                                                            UXViewAnimationOptionOverrideInheritedCurve,
                                                                nullptr, nullptr);
    // Marks the frame for commitAnimations and for the setters below, which leave the frames of
    // block animations alone.
    frame.oldStyle = true;
    frame.delegate->animationID = std::move(animationID);
    frame.delegate->context = context;
    UXViewAnimationState::push(std::move(frame));
}

void UXView::commitAnimations() {
    UXViewAnimationFrame* top = UXViewAnimationState::current();
    // Only the top frame counts. A commit inside an open block, or one too many, is reported and
    // pops nothing, so the block's own frame stays in place.
    if (!top || !top->oldStyle) {
        OB_REPORT("+[UXView commitAnimations]", "commitAnimations without beginAnimations:context:");
        return;
    }
    UXViewAnimationFrame frame = UXViewAnimationState::pop();
    frame.delegate->blockEnded();
}

namespace {
// Applies a change to the current old-style frame, and does nothing when there is none. The
// setters below therefore have an effect only between beginAnimations and commitAnimations.
template <class F>
void changeOldStyle(F&& change) {
    if (UXViewAnimationFrame* f = UXViewAnimationState::currentOldStyle()) change(*f);
}
}  // namespace

void UXView::setAnimationDuration(double d) { changeOldStyle([&](UXViewAnimationFrame& f) { f.duration = d; }); }
void UXView::setAnimationDelay(double d) { changeOldStyle([&](UXViewAnimationFrame& f) { f.delay = d; }); }
void UXView::setAnimationCurve(UXViewAnimationCurve c) {
    changeOldStyle([&](UXViewAnimationFrame& f) { f.timing = UXViewAnimationState::timingForCurve(c); });
}
void UXView::setAnimationRepeatCount(float c) { changeOldStyle([&](UXViewAnimationFrame& f) { f.repeatCount = c; }); }
void UXView::setAnimationRepeatAutoreverses(bool on) {
    changeOldStyle([&](UXViewAnimationFrame& f) { f.autoreverses = on; });
}
void UXView::setAnimationBeginsFromCurrentState(bool on) {
    changeOldStyle([&](UXViewAnimationFrame& f) { f.beginsFromCurrentState = on; });
}
void UXView::setAnimationDelegate(OBObject* delegate) {
    // The delegate and the two selectors below are stored in the frame's own delegate object,
    // while the timing values go into the frame itself.
    changeOldStyle([&](UXViewAnimationFrame& f) { f.delegate->oldStyleDelegate = delegate; });
}
void UXView::setAnimationWillStartSelector(OBSel selector) {
    changeOldStyle([&](UXViewAnimationFrame& f) { f.delegate->willStartSelector = selector; });
}
void UXView::setAnimationDidStopSelector(OBSel selector) {
    changeOldStyle([&](UXViewAnimationFrame& f) { f.delegate->didStopSelector = selector; });
}

bool UXView::_shouldAnimatePropertyWithKey(const std::string& key) {
    static const OBSel sel = obSel("_shouldAnimatePropertyWithKey:");
    return obSend<bool>(this, sel, key);
}

// The default answer: "opacity" is yes, and a key outside the list, such as "hidden", is no. A
// subclass with further animatable properties overrides the selector and passes the rest on to
// this one.
bool UXView::impl_shouldAnimatePropertyWithKey(const std::string& key) {
    static const char* const keys[] = {"bounds", "position", "transform", "opacity", "backgroundColor", "cornerRadius",
                                       "contentsRect"};
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// Where property changes and animation blocks meet: the layer asks its delegate for an action, and
// the answer comes from the frame that is open at the time.
Ref<OBObject> UXView::actionForLayer_forKey(UXLayer* layer, const std::string& key) {
    static const OBSel sel = obSel("actionForLayer:forKey:");
    return obSend<Ref<OBObject>>(this, sel, layer, key);
}

Ref<OBObject> UXView::impl_actionForLayer(UXLayer* layer, const std::string& key) {
    // Only the view's own layer is animated by blocks; for any other layer the view offers no
    // action.
    if (layer != _layer.get()) return nullptr;
    return UXViewAnimationState::actionFor(this, layer, key);
}

// --- Debugging and the private surface ----------------------------------------------------------------------------------

std::string UXView::description() const {
    GFRect f = frame();
    // snprintf stops at the end of the buffer, so a very long class name shortens the text instead
    // of overrunning it. Each piece is copied to out before the buffer is used again.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "<%s: %p; frame = (%g %g; %g %g)", obClassNameOf(this).c_str(),
                  static_cast<const void*>(this), f.origin.x, f.origin.y, f.size.width, f.size.height);
    std::string out = buffer;
    // From here on only what differs from the usual state is added, which keeps the line short for
    // an ordinary view.
    if (!GFAffineTransformIsIdentity(transform())) {
        GFAffineTransform t = transform();
        std::snprintf(buffer, sizeof buffer, "; transform = [%g, %g, %g, %g, %g, %g]", t.a, t.b, t.c, t.d, t.tx, t.ty);
        out += buffer;
    }
    if (alpha() != 1) {
        std::snprintf(buffer, sizeof buffer, "; alpha = %g", alpha());
        out += buffer;
    }
    if (isHidden()) out += "; hidden = YES";
    if (clipsToBounds()) out += "; clipsToBounds = YES";
    if (!_userInteractionEnabled) out += "; userInteractionEnabled = NO";
    if (_autoresizingMask) out += "; autoresize = " + autoresizeText(_autoresizingMask);
    if (_tag) out += "; tag = " + std::to_string(_tag);
    if (!_recognizers.empty()) out += "; gestureRecognizers = " + std::to_string(_recognizers.size());
    if (_backgroundColor) {
        GFRGBA c = _backgroundColor->gfColor()->rgba();
        std::snprintf(buffer, sizeof buffer, "; backgroundColor = rgba(%g, %g, %g, %g)", c.red, c.green, c.blue, c.alpha);
        out += buffer;
    }
    return out + "; layer = " + layer()->description() + ">";
}

// One line per view, each followed by its subviews from back to front and indented one step
// further per level.
void UXView::describe(std::string& out, int depth) const {
    for (int i = 0; i < depth; ++i) out += "   | ";
    out += description();
    out += "\n";
    for (const auto& s : _subviews) s->describe(out, depth + 1);
}

std::string UXView::recursiveDescription() const {
    std::string out;
    describe(out, 0);
    return out;
}

std::vector<Ref<UXView>> UXView::_accessibleSubviews() {
    static const OBSel sel = obSel("_accessibleSubviews");
    return obSend<std::vector<Ref<UXView>>>(this, sel);
}

UXViewController* UXView::_accessibilityViewController() const { return viewController(); }

UXViewController* UXView::viewController() const {
    // The controller owns its view, so it lives while the view is its view.
    return _viewController.lock().get();
}

// Held weakly because the controller owns the view; a strong reference back would keep both alive
// for good.
void UXView::setViewController(UXViewController* controller) { _viewController = Weak<UXViewController>(controller); }

// A controller comes between its view and the superview in the responder chain. For the topmost
// view without a controller the chain ends here with null.
UXResponder* UXView::impl_nextResponder() {
    if (UXViewController* vc = viewController()) return vc;
    return _superview;
}

// Binds selectors to methods for the runtime. A dispatched entry names the impl_ body that a
// wrapper's send arrives at when no subclass overrides it, so the selector text must match the one
// in the wrapper. Binding the wrapper there instead would make it send to itself without end. The
// drawRect: entry also gives overridesDrawRect the owner it compares with.
void UXView::obRegister(OBRegistry& r) {
    r.def<UXView, UXResponder>("UXView")
        .adopts("UXTraitEnvironment")
        .classMethod("layerClass", &UXView::classLayerClass)
        .classMethod("animateWithDuration:animations:", &UXView::animateWithDuration_animations)
        .classMethod("animateWithDuration:delay:usingSpringWithDamping:initialSpringVelocity:options:animations:completion:",
                     &UXView::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion)
        .classMethod("animateKeyframesWithDuration:delay:options:animations:completion:",
                     &UXView::animateKeyframesWithDuration_delay_options_animations_completion)
        .classMethod("addKeyframeWithRelativeStartTime:relativeDuration:animations:",
                     &UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations)
        .classMethod("transitionWithView:duration:options:animations:completion:",
                     &UXView::transitionWithView_duration_options_animations_completion)
        .classMethod("animateWithDuration:animations:completion:", &UXView::animateWithDuration_animations_completion)
        .classMethod("animateWithDuration:delay:options:animations:completion:",
                     &UXView::animateWithDuration_delay_options_animations_completion)
        .classMethod("_animateWithDuration:delay:options:factory:animations:completion:",
                     &UXView::_animateWithDuration_delay_options_factory_animations_completion)
        .classMethod("performWithoutAnimation:", &UXView::performWithoutAnimation)
        .classMethod("setAnimationsEnabled:", &UXView::setAnimationsEnabled)
        .classMethod("areAnimationsEnabled", &UXView::areAnimationsEnabled)
        .classMethod("beginAnimations:context:", &UXView::beginAnimations_context)
        .classMethod("commitAnimations", &UXView::commitAnimations)
        .classMethod("setAnimationDuration:", &UXView::setAnimationDuration)
        .classMethod("setAnimationDelay:", &UXView::setAnimationDelay)
        .classMethod("setAnimationCurve:", &UXView::setAnimationCurve)
        .classMethod("setAnimationDelegate:", &UXView::setAnimationDelegate)
        .classMethod("setAnimationWillStartSelector:", &UXView::setAnimationWillStartSelector)
        .classMethod("setAnimationDidStopSelector:", &UXView::setAnimationDidStopSelector)
        .exposed("layer", &UXView::layer)
        .exposed("frame", &UXView::frame)
        .exposed("bounds", &UXView::bounds)
        .exposed("center", &UXView::center)
        .property("transform", &UXView::transform, &UXView::setTransform)
        .property("alpha", &UXView::alpha, &UXView::setAlpha)
        .exposed("isHidden", &UXView::isHidden)
        .property("opaque", &UXView::isOpaque, &UXView::setOpaque)
        .property("clipsToBounds", &UXView::clipsToBounds, &UXView::setClipsToBounds)
        .exposed("backgroundColor", &UXView::backgroundColor)
        .property("tintColor", &UXView::tintColor, &UXView::setTintColor)
        .property("semanticContentAttribute", &UXView::semanticContentAttribute, &UXView::setSemanticContentAttribute)
        .exposed("effectiveUserInterfaceLayoutDirection", &UXView::effectiveUserInterfaceLayoutDirection)
        .classMethod("userInterfaceLayoutDirectionForSemanticContentAttribute:", &UXView::userInterfaceLayoutDirectionForSemanticContentAttribute)
        .property("tag", &UXView::tag, &UXView::setTag)
        .exposed("viewWithTag:", &UXView::viewWithTag)
        .property("contentMode", &UXView::contentMode, &UXView::setContentMode)
        .property("contentScaleFactor", &UXView::contentScaleFactor, &UXView::setContentScaleFactor)
        .exposed("isUserInteractionEnabled", &UXView::isUserInteractionEnabled)
        .exposed("setUserInteractionEnabled:", &UXView::setUserInteractionEnabled)
        .property("autoresizingMask", &UXView::autoresizingMask, &UXView::setAutoresizingMask)
        .property("autoresizesSubviews", &UXView::autoresizesSubviews, &UXView::setAutoresizesSubviews)
        .exposed("superview", &UXView::superview)
        .exposed("subviews", &UXView::subviews)
        .exposed("window", &UXView::window)
        .exposed("addSubview:", &UXView::addSubview)
        .exposed("insertSubview:atIndex:", &UXView::insertSubview_atIndex)
        .exposed("insertSubview:aboveSubview:", &UXView::insertSubview_aboveSubview)
        .exposed("insertSubview:belowSubview:", &UXView::insertSubview_belowSubview)
        .exposed("bringSubviewToFront:", &UXView::bringSubviewToFront)
        .exposed("sendSubviewToBack:", &UXView::sendSubviewToBack)
        .exposed("removeFromSuperview", &UXView::removeFromSuperview)
        .exposed("isDescendantOfView:", &UXView::isDescendantOfView)
        .exposed("setNeedsLayout", &UXView::setNeedsLayout)
        .exposed("layoutIfNeeded", &UXView::layoutIfNeeded)
        .exposed("sizeToFit", &UXView::sizeToFit)
        .exposed("convertPoint:toView:", &UXView::convertPoint_toView)
        .exposed("convertPoint:fromView:", &UXView::convertPoint_fromView)
        .exposed("convertRect:toView:", &UXView::convertRect_toView)
        .exposed("convertRect:fromView:", &UXView::convertRect_fromView)
        .exposed("setNeedsDisplay", &UXView::setNeedsDisplay)
        .exposed("setNeedsDisplayInRect:", &UXView::setNeedsDisplayInRect)
        .exposed("drawViewHierarchyInRect:afterScreenUpdates:", &UXView::drawViewHierarchyInRect_afterScreenUpdates)
        .exposed("snapshotViewAfterScreenUpdates:", &UXView::snapshotViewAfterScreenUpdates)
        .exposed("traitCollection", &UXView::traitCollection)
        .exposed("safeAreaInsets", &UXView::safeAreaInsets)
        .property("layoutMargins", &UXView::layoutMargins, &UXView::setLayoutMargins)
        .exposed("gestureRecognizers", &UXView::gestureRecognizers)
        .exposed("addGestureRecognizer:", &UXView::addGestureRecognizer)
        .exposed("removeGestureRecognizer:", &UXView::removeGestureRecognizer)
        .exposed("recursiveDescription", &UXView::recursiveDescription)
        .exposed("_accessibilityViewController", &UXView::_accessibilityViewController)
        .exposed("displayLayer:", &UXView::displayLayer)
        .exposed("drawLayer:inContext:", &UXView::drawLayer_inContext)
        .exposed("layoutSublayersOfLayer:", &UXView::layoutSublayersOfLayer)
        .dispatched("initWithFrame:", &UXView::impl_initWithFrame)
        .dispatched("setFrame:", &UXView::impl_setFrame)
        .dispatched("setBounds:", &UXView::impl_setBounds)
        .dispatched("setCenter:", &UXView::impl_setCenter)
        .dispatched("setHidden:", &UXView::impl_setHidden)
        .dispatched("setBackgroundColor:", &UXView::impl_setBackgroundColor)
        .dispatched("tintColorDidChange", &UXView::impl_tintColorDidChange)
        .dispatched("willMoveToSuperview:", &UXView::impl_willMoveToSuperview)
        .dispatched("didMoveToSuperview", &UXView::impl_didMoveToSuperview)
        .dispatched("willMoveToWindow:", &UXView::impl_willMoveToWindow)
        .dispatched("didMoveToWindow", &UXView::impl_didMoveToWindow)
        .dispatched("didAddSubview:", &UXView::impl_didAddSubview)
        .dispatched("willRemoveSubview:", &UXView::impl_willRemoveSubview)
        .dispatched("layoutSubviews", &UXView::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXView::impl_sizeThatFits)
        .dispatched("intrinsicContentSize", &UXView::impl_intrinsicContentSize)
        .dispatched("hitTest:withEvent:", &UXView::impl_hitTest)
        .dispatched("pointInside:withEvent:", &UXView::impl_pointInside)
        .dispatched("drawRect:", &UXView::impl_drawRect)
        .dispatched("traitCollectionDidChange:", &UXView::impl_traitCollectionDidChange)
        .dispatched("safeAreaInsetsDidChange", &UXView::impl_safeAreaInsetsDidChange)
        .dispatched("layoutMarginsDidChange", &UXView::impl_layoutMarginsDidChange)
        .dispatched("gestureRecognizerShouldBegin:", &UXView::impl_gestureRecognizerShouldBegin)
        .dispatched("_shouldAnimatePropertyWithKey:", &UXView::impl_shouldAnimatePropertyWithKey)
        .dispatched("actionForLayer:forKey:", &UXView::impl_actionForLayer)
        .dispatched("_accessibleSubviews", &UXView::impl_accessibleSubviews)
        .dispatched("nextResponder", &UXView::impl_nextResponder);
}
