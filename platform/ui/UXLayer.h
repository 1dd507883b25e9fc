#pragma once
// The layer tree behind the views: geometry (bounds, position, anchor point,
// z position, transforms), appearance (opacity, background, border, corner
// radius, contents image, mask), media timing, animations keyed by name and
// their presentation on the dispatch clock, implicit actions, layout and
// display requests, hit-testing, conversion between layers and rendering into
// a bitmap context. Main thread only.
//
// The delegate (a view, usually) is held weakly and asked, when it answers
// them, "actionForLayer:forKey:", "displayLayer:", "drawLayer:inContext:" and
// "layoutSublayersOfLayer:".

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXLayerProperties.h"
#include "platform/ui/UXMediaTiming.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GFContext;
class OBCoder;
class OBRegistry;
class OBTimer;
class UXAnimation;

// The dispatch clock's time, in seconds: the time animations run on.
double UXCurrentMediaTime();

// Corners of a layer's bounds, y down from the top: min y is the top edge.
enum UXLayerCornerMask : uint32_t {
    UXLayerMinXMinYCorner = 1,
    UXLayerMaxXMinYCorner = 2,
    UXLayerMinXMaxYCorner = 4,
    UXLayerMaxXMaxYCorner = 8,
    UXLayerAllCorners = 15,
};

class UXLayer : public OBObject, public OBSecureCoding {
public:
    static Ref<UXLayer> layer() { return make(); }
    static Ref<UXLayer> make();
    ~UXLayer() override;

    // --- Geometry --------------------------------------------------------------
    GFRect bounds() const noexcept { return _p.bounds; }
    void setBounds(GFRect bounds);
    GFPoint position() const noexcept { return _p.position; }
    void setPosition(GFPoint position);
    GFFloat zPosition() const noexcept { return _p.zPosition; }
    void setZPosition(GFFloat z);
    GFPoint anchorPoint() const noexcept { return _p.anchorPoint; }
    void setAnchorPoint(GFPoint anchor);
    GFFloat anchorPointZ() const noexcept { return _p.anchorPointZ; }
    void setAnchorPointZ(GFFloat z);
    const UXTransform3D& transform() const noexcept { return _p.transform; }
    void setTransform(const UXTransform3D& transform);
    GFAffineTransform affineTransform() const { return UXTransform3DGetAffineTransform(_p.transform); }
    void setAffineTransform(GFAffineTransform transform);
    const UXTransform3D& sublayerTransform() const noexcept { return _p.sublayerTransform; }
    void setSublayerTransform(const UXTransform3D& transform);
    bool isGeometryFlipped() const noexcept { return _p.geometryFlipped; }
    void setGeometryFlipped(bool flipped);
    // The bounding box of the bounds in the superlayer's space.
    GFRect frame() const { return _p.frame(); }
    // Sets the bounds' size and the position; with a transform, the bounds keep the
    // frame's size untransformed and the frame's centre sets the position.
    void setFrame(GFRect frame);

    // --- Appearance ------------------------------------------------------------
    float opacity() const noexcept { return float(_p.opacity); }
    void setOpacity(float opacity);
    bool isHidden() const noexcept { return _p.hidden; }
    void setHidden(bool hidden);
    bool masksToBounds() const noexcept { return _p.masksToBounds; }
    void setMasksToBounds(bool masks);
    bool isOpaque() const noexcept { return _p.opaque; }
    void setOpaque(bool opaque);
    bool isDoubleSided() const noexcept { return _p.doubleSided; }
    void setDoubleSided(bool doubleSided);
    const Ref<GFColor>& backgroundColor() const noexcept { return _p.backgroundColor; }
    void setBackgroundColor(Ref<GFColor> color);
    GFFloat cornerRadius() const noexcept { return _p.cornerRadius; }
    void setCornerRadius(GFFloat radius);
    // The corners the radius rounds: UXLayerCornerMask bits, all four by default.
    uint32_t maskedCorners() const noexcept { return _p.maskedCorners; }
    void setMaskedCorners(uint32_t corners);
    GFFloat borderWidth() const noexcept { return _p.borderWidth; }
    void setBorderWidth(GFFloat width);
    const Ref<GFColor>& borderColor() const noexcept { return _p.borderColor; }
    void setBorderColor(Ref<GFColor> color);
    // A GFImage or a UXImage.
    const Ref<OBObject>& contents() const noexcept { return _p.contents; }
    void setContents(Ref<OBObject> contents);
    GFRect contentsRect() const noexcept { return _p.contentsRect; }
    void setContentsRect(GFRect rect);
    GFRect contentsCenter() const noexcept { return _p.contentsCenter; }
    void setContentsCenter(GFRect rect);
    const std::string& contentsGravity() const noexcept { return _p.contentsGravity; }
    void setContentsGravity(std::string gravity);
    GFFloat contentsScale() const noexcept { return _p.contentsScale; }
    void setContentsScale(GFFloat scale);
    const Ref<GFColor>& shadowColor() const noexcept { return _p.shadowColor; }
    void setShadowColor(Ref<GFColor> color);
    float shadowOpacity() const noexcept { return float(_p.shadowOpacity); }
    void setShadowOpacity(float opacity);
    GFSize shadowOffset() const noexcept { return _p.shadowOffset; }
    void setShadowOffset(GFSize offset);
    GFFloat shadowRadius() const noexcept { return _p.shadowRadius; }
    void setShadowRadius(GFFloat radius);
    const Ref<GFPath>& shadowPath() const noexcept { return _p.shadowPath; }
    void setShadowPath(Ref<GFPath> path);
    const OBValue& filters() const noexcept { return _p.filters; }
    void setFilters(OBValue filters);
    const OBValue& compositingFilter() const noexcept { return _p.compositingFilter; }
    void setCompositingFilter(OBValue filter);
    uint32_t edgeAntialiasingMask() const noexcept { return _p.edgeAntialiasingMask; }
    void setEdgeAntialiasingMask(uint32_t mask);
    const std::string& minificationFilter() const noexcept { return _p.minificationFilter; }
    void setMinificationFilter(std::string filter);
    const std::string& magnificationFilter() const noexcept { return _p.magnificationFilter; }
    void setMagnificationFilter(std::string filter);
    float minificationFilterBias() const noexcept { return _p.minificationFilterBias; }
    void setMinificationFilterBias(float bias);
    bool shouldRasterize() const noexcept { return _p.shouldRasterize; }
    void setShouldRasterize(bool on);
    GFFloat rasterizationScale() const noexcept { return _p.rasterizationScale; }
    void setRasterizationScale(GFFloat scale);
    bool allowsGroupOpacity() const noexcept { return _p.allowsGroupOpacity; }
    void setAllowsGroupOpacity(bool on);
    const Ref<UXLayer>& mask() const noexcept { return _mask; }
    void setMask(Ref<UXLayer> mask);
    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    bool needsDisplayOnBoundsChange() const noexcept { return _needsDisplayOnBoundsChange; }
    void setNeedsDisplayOnBoundsChange(bool on) { _needsDisplayOnBoundsChange = on; }
    // The platform's private switch: transparent parts count for hit-testing too.
    bool hitTestsAsOpaque() const noexcept { return _hitTestsAsOpaque; }
    void setHitTestsAsOpaque(bool on) { _hitTestsAsOpaque = on; }
    const UXLayerProperties& properties() const noexcept { return _p; }

    // --- Timing ------------------------------------------------------------------
    // A layer's duration of 0 (the default) is unbounded: its time runs on for ever,
    // unrepeated, and the fill mode does not apply. With a duration its time repeats and
    // reverses as an animation's does; outside its active span without a fill it has no
    // time (not a number), and the animations below it show nothing.
    double beginTime() const noexcept { return _timing.beginTime; }
    void setBeginTime(double t);
    double speed() const noexcept { return _timing.speed; }
    void setSpeed(double s);
    double timeOffset() const noexcept { return _timing.timeOffset; }
    void setTimeOffset(double t);
    double duration() const noexcept { return _timing.duration; }
    void setDuration(double d);
    float repeatCount() const noexcept { return _timing.repeatCount; }
    void setRepeatCount(float c);
    double repeatDuration() const noexcept { return _timing.repeatDuration; }
    void setRepeatDuration(double d);
    bool autoreverses() const noexcept { return _timing.autoreverses; }
    void setAutoreverses(bool on);
    const std::string& fillMode() const noexcept { return _timing.fillMode; }
    void setFillMode(std::string mode);
    const UXMediaTiming& timing() const noexcept { return _timing; }
    // Null stands for the clock's own time. Going up a tree inverts begin time, speed and
    // offset only (the first pass of a repeating layer).
    double convertTime_fromLayer(double t, const UXLayer* layer) const;
    double convertTime_toLayer(double t, const UXLayer* layer) const;
    // The layer's own time now.
    double localTime() const { return convertTime_fromLayer(UXCurrentMediaTime(), nullptr); }

    // --- Tree ----------------------------------------------------------------------
    UXLayer* superlayer() const noexcept { return _superlayer; }
    const std::vector<Ref<UXLayer>>& sublayers() const noexcept { return _sublayers; }
    void setSublayers(const std::vector<Ref<UXLayer>>& sublayers);
    void addSublayer(UXLayer* layer);
    void insertSublayer_atIndex(UXLayer* layer, uint32_t index);
    void insertSublayer_above(UXLayer* layer, UXLayer* sibling);
    void insertSublayer_below(UXLayer* layer, UXLayer* sibling);
    void replaceSublayer_with(UXLayer* old, UXLayer* replacement);
    void removeFromSuperlayer();
    // The topmost layer above this one (itself when it has no superlayer).
    UXLayer* rootLayer() const;
    bool isDescendantOfLayer(const UXLayer* layer) const;

    OBObject* delegate() const;
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    // --- Actions -------------------------------------------------------------------
    const OBDictionary& actions() const noexcept { return _actions; }
    void setActions(OBDictionary actions) { _actions = std::move(actions); }
    // Dispatched: the delegate's answer, else the actions dictionary, else the class's
    // default. Null means no action.
    Ref<OBObject> actionForKey(const std::string& key);
    // Class method: a basic animation of the key for the properties that animate; subclasses
    // that want no implicit animation answer null.
    static Ref<OBObject> defaultActionForKey(const std::string& key);
    // What a delegate answers to stop the search: no action at all.
    static OBObject* nullAction();

    // --- Animations ------------------------------------------------------------------
    // Adds a copy; an animation already under the key stops unfinished.
    void addAnimation_forKey(UXAnimation* animation, const std::string& key);
    Ref<UXAnimation> animationForKey(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();
    bool hasAnimations() const noexcept { return !_animations.empty(); }

    // A copy of the layer as it shows now, with its animations applied on the clock.
    Ref<UXLayer> presentationLayer() const;
    // The model layer of a presentation copy; the layer itself otherwise.
    UXLayer* modelLayer() const;
    bool isPresentationLayer() const noexcept { return _isPresentation; }
    // Dispatched: copies what the layer shows from another (presentation copies start here).
    void initWithLayer(UXLayer* layer);
    // The value of a key path of the properties or of a key set by key-value coding.
    OBValue valueForAnimationKeyPath(std::string_view keyPath) const;
    // On presentation copies: sets a key path without actions.
    void setPresentationValueForKeyPath(std::string_view keyPath, const OBValue& value);

    // --- Layout and display ---------------------------------------------------------------
    void setNeedsLayout();
    bool needsLayout() const noexcept { return _needsLayout; }
    // Lays out the layer (and the ancestors that asked first), then what below asked.
    void layoutIfNeeded();
    // Dispatched: the delegate's "layoutSublayersOfLayer:" by default.
    void layoutSublayers();
    // Dispatched: the bounds size by default.
    GFSize preferredFrameSize();
    void setNeedsDisplay();
    void setNeedsDisplayInRect(GFRect) { setNeedsDisplay(); }
    bool needsDisplay() const noexcept { return _needsDisplay; }
    void displayIfNeeded();
    // Dispatched: the delegate's "displayLayer:", else drawing into new contents when the
    // layer draws (its class overrides drawInContext: or the delegate answers
    // "drawLayer:inContext:").
    void display();
    // Dispatched: the delegate's "drawLayer:inContext:" by default.
    void drawInContext(GFContext* context);
    // Draws into a fresh bitmap of the bounds at the contents scale and makes it the contents.
    void displayIntoBackingStore();

    // --- Rendering --------------------------------------------------------------------------
    // The model tree, as the platform renders it; the context's space is the layer's own
    // bounds space with y growing down.
    void renderInContext(GFContext* context);
    // The tree as it shows now, animations applied.
    void renderPresentationInContext(GFContext* context);

    // --- Hit-testing and conversion ----------------------------------------------------------
    // Dispatched. The point is in the superlayer's space (under transform layers, the space
    // of the plane the layer is drawn in); the deepest layer containing it.
    UXLayer* hitTest(GFPoint point);
    // Dispatched. The point is in the layer's own space.
    bool containsPoint(GFPoint point);
    // Null stands for the space of the root of the tree.
    GFPoint convertPoint_fromLayer(GFPoint point, const UXLayer* layer) const;
    GFPoint convertPoint_toLayer(GFPoint point, const UXLayer* layer) const;
    GFRect convertRect_fromLayer(GFRect rect, const UXLayer* layer) const;
    GFRect convertRect_toLayer(GFRect rect, const UXLayer* layer) const;
    // From the layer's space to the space above its root (the screen, for a window's layer).
    UXPlaneTransform transformToScreen() const;
    // Where the layer lands in the plane it is drawn in: its superlayer's, or, under
    // transform layers, the first ordinary layer's above them (null: the root's superspace),
    // by the map into that plane composed in 3-D, and the turn it is seen with there.
    struct Placement {
        UXPlaneTransform map;
        UXTransform3D seen;
        const UXLayer* plane = nullptr;
    };
    Placement placementInPlane() const;

    // Key-value coding of keys the class does not know: kept with the layer.
    OBValue valueForUndefinedKey(const std::string& key);
    void setValue_forUndefinedKey(const OBValue& value, const std::string& key);

    // Secure coding: every property, the timing, name, sublayers, mask and animations.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    UXLayer();
    // For subclasses whose setters go through changeProperty.
    UXLayerProperties& mutableProperties() noexcept { return _p; }
    // Sets a property through the action machinery: looks up the key's action with the old
    // value in place, applies the change, then runs the action.
    void changeProperty(std::string_view key, const std::function<void()>& apply);

private:
    struct Running {
        std::string key;
        Ref<UXAnimation> animation;
        Ref<OBTimer> startTimer;
        Ref<OBTimer> stopTimer;
    };

    Ref<OBObject> impl_actionForKey(const std::string& key);
    void impl_layoutSublayers();
    GFSize impl_preferredFrameSize();
    void impl_display();
    void impl_drawInContext(GFContext* context);
    UXLayer* impl_hitTest(GFPoint point);
    bool impl_containsPoint(GFPoint point);
    void impl_initWithLayer(UXLayer* layer);

    Ref<OBObject> lookUpAction(std::string_view key, const OBValue& oldValue);
    void runAction(const Ref<OBObject>& action, std::string_view key, const OBValue& oldValue);
    void didChange(std::string_view key, bool boundsSizeChanged);
    void detachSublayer(UXLayer* layer);
    void attachSublayer(UXLayer* layer, size_t index);
    void markAncestorsForLayout();
    void layoutTree();
    void scheduleTimers(Running& running);
    void rescheduleAnimationTimers();
    double globalTimeForLocalTime(double t) const;
    double localTimeForParentTime(double t) const;
    void changeTiming(const std::function<void()>& apply);
    void animationReachedStart(UXAnimation* animation);
    void animationReachedEnd(UXAnimation* animation);
    void stopRunning(Running running, bool finished, bool deliverNow);
    void addArchivedAnimation(UXAnimation* animation, const std::string& key);
    bool drawsOwnContent() const;

    UXLayerProperties _p;
    UXLayer* _superlayer = nullptr;
    std::vector<Ref<UXLayer>> _sublayers;
    Ref<UXLayer> _mask;
    UXLayer* _maskOwner = nullptr;
    Weak<OBObject> _delegate;
    OBDictionary _actions;
    OBDictionary _values;
    std::string _name;
    UXMediaTiming _timing;
    std::vector<Running> _animations;
    bool _needsLayout = false;
    bool _descendantNeedsLayout = false;
    bool _needsDisplay = false;
    bool _needsDisplayOnBoundsChange = false;
    bool _hitTestsAsOpaque = false;
    bool _isPresentation = false;
    Weak<UXLayer> _model;
    uint64_t _createdGeneration;
};
