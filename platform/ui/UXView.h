#pragma once
// A rectangle of the screen and the base of every control: geometry kept in
// its layer (frame, bounds, centre, transform), appearance, the subview tree
// with its move callbacks, autoresizing and layout, conversion between views,
// hit-testing, drawing into its layer's bitmap, snapshots, traits, safe area
// and layout margins, gesture recognizers, and the block and old-style view
// animations. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransform3D.h"

#include <functional>
#include <string>
#include <vector>

class GFContext;
class OBClass;
class OBRegistry;
class UXColor;
class UXGestureRecognizer;
class UXImage;
class UXLayer;
class UXViewController;
class UXWindow;

enum UXViewAutoresizing : uint64_t {
    UXViewAutoresizingNone = 0,
    UXViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UXViewAutoresizingFlexibleWidth = 1 << 1,
    UXViewAutoresizingFlexibleRightMargin = 1 << 2,
    UXViewAutoresizingFlexibleTopMargin = 1 << 3,
    UXViewAutoresizingFlexibleHeight = 1 << 4,
    UXViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum UXViewContentMode : int64_t {
    UXViewContentModeScaleToFill = 0,
    UXViewContentModeScaleAspectFit = 1,
    UXViewContentModeScaleAspectFill = 2,
    UXViewContentModeRedraw = 3,
    UXViewContentModeCenter = 4,
    UXViewContentModeTop = 5,
    UXViewContentModeBottom = 6,
    UXViewContentModeLeft = 7,
    UXViewContentModeRight = 8,
    UXViewContentModeTopLeft = 9,
    UXViewContentModeTopRight = 10,
    UXViewContentModeBottomLeft = 11,
    UXViewContentModeBottomRight = 12,
};

// How a view's content follows a right-to-left layout: playback controls, spatial
// controls and forced left-to-right never mirror.
enum UXSemanticContentAttribute : int64_t {
    UXSemanticContentAttributeUnspecified = 0,
    UXSemanticContentAttributePlayback = 1,
    UXSemanticContentAttributeSpatial = 2,
    UXSemanticContentAttributeForceLeftToRight = 3,
    UXSemanticContentAttributeForceRightToLeft = 4,
};

enum UXViewAnimationOptions : uint64_t {
    UXViewAnimationOptionLayoutSubviews = 1 << 0,
    UXViewAnimationOptionAllowUserInteraction = 1 << 1,
    UXViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UXViewAnimationOptionRepeat = 1 << 3,
    UXViewAnimationOptionAutoreverse = 1 << 4,
    UXViewAnimationOptionOverrideInheritedDuration = 1 << 5,
    UXViewAnimationOptionOverrideInheritedCurve = 1 << 6,
    UXViewAnimationOptionAllowAnimatedContent = 1 << 7,
    UXViewAnimationOptionShowHideTransitionViews = 1 << 8,
    UXViewAnimationOptionOverrideInheritedOptions = 1 << 9,
    UXViewAnimationOptionCurveEaseInOut = 0 << 16,
    UXViewAnimationOptionCurveEaseIn = 1 << 16,
    UXViewAnimationOptionCurveEaseOut = 2 << 16,
    UXViewAnimationOptionCurveLinear = 3 << 16,
    UXViewAnimationOptionTransitionNone = 0 << 20,
    UXViewAnimationOptionTransitionCrossDissolve = 5 << 20,
};

enum UXViewAnimationCurve : int64_t {
    UXViewAnimationCurveEaseInOut = 0,
    UXViewAnimationCurveEaseIn = 1,
    UXViewAnimationCurveEaseOut = 2,
    UXViewAnimationCurveLinear = 3,
};

class UXView : public UXResponder, public UXTraitEnvironment {
public:
    static Ref<UXView> make(GFRect frame = GFRectZero);
    // A view of a subclass with its designated initializer run.
    template <class T>
    static Ref<T> makeWithFrame(GFRect frame) {
        Ref<T> view = adopt(new T());
        view->initWithFrame(frame);
        return view;
    }
    ~UXView() override;

    // Dispatched: sets the frame; subclasses build their trees after the base's part.
    void initWithFrame(GFRect frame);
    // Class method: the class of the layer behind each view of the class.
    static OBClass* layerClass();
    UXLayer* layer() const;

    // --- Geometry ----------------------------------------------------------------
    GFRect frame() const;
    // Dispatched, and observable as "frame".
    void setFrame(GFRect frame);
    GFRect bounds() const;
    // Dispatched, and observable as "bounds".
    void setBounds(GFRect bounds);
    GFPoint center() const;
    // Dispatched, and observable as "center".
    void setCenter(GFPoint center);
    GFAffineTransform transform() const;
    void setTransform(GFAffineTransform transform);
    UXTransform3D transform3D() const;
    void setTransform3D(const UXTransform3D& transform);

    // --- Appearance -----------------------------------------------------------------
    GFFloat alpha() const;
    void setAlpha(GFFloat alpha);
    bool isHidden() const;
    // Dispatched.
    void setHidden(bool hidden);
    bool isOpaque() const;
    void setOpaque(bool opaque);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    const Ref<UXColor>& backgroundColor() const noexcept { return _backgroundColor; }
    // Dispatched.
    void setBackgroundColor(Ref<UXColor> color);
    // Its own, else the nearest one above, else the system tint.
    Ref<UXColor> tintColor() const;
    void setTintColor(Ref<UXColor> color);
    // Dispatched: the tint this view shows changed.
    void tintColorDidChange();
    int64_t tag() const noexcept { return _tag; }
    void setTag(int64_t tag) { _tag = tag; }
    UXSemanticContentAttribute semanticContentAttribute() const noexcept { return _semanticContentAttribute; }
    void setSemanticContentAttribute(UXSemanticContentAttribute attribute);
    // The direction content with the attribute lays out in: the application's for unspecified.
    static UXUserInterfaceLayoutDirection userInterfaceLayoutDirectionForSemanticContentAttribute(UXSemanticContentAttribute attribute);
    UXUserInterfaceLayoutDirection effectiveUserInterfaceLayoutDirection() const {
        return userInterfaceLayoutDirectionForSemanticContentAttribute(_semanticContentAttribute);
    }
    // Itself or the first descendant (depth first) with the tag.
    UXView* viewWithTag(int64_t tag) const;
    UXViewContentMode contentMode() const noexcept { return _contentMode; }
    void setContentMode(UXViewContentMode mode);
    GFFloat contentScaleFactor() const;
    void setContentScaleFactor(GFFloat scale);
    bool isUserInteractionEnabled() const noexcept { return _userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { _userInteractionEnabled = on; }
    bool isMultipleTouchEnabled() const noexcept { return _multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool on) { _multipleTouchEnabled = on; }
    bool isExclusiveTouch() const noexcept { return _exclusiveTouch; }
    void setExclusiveTouch(bool on) { _exclusiveTouch = on; }

    // --- Hierarchy ---------------------------------------------------------------------
    UXView* superview() const noexcept { return _superview; }
    const std::vector<Ref<UXView>>& subviews() const noexcept { return _subviews; }
    UXWindow* window() const;
    void addSubview(UXView* view);
    void insertSubview_atIndex(UXView* view, int64_t index);
    void insertSubview_aboveSubview(UXView* view, UXView* sibling);
    void insertSubview_belowSubview(UXView* view, UXView* sibling);
    void bringSubviewToFront(UXView* view);
    void sendSubviewToBack(UXView* view);
    void exchangeSubviewAtIndex_withSubviewAtIndex(int64_t a, int64_t b);
    void removeFromSuperview();
    // Itself or a view below the other.
    bool isDescendantOfView(const UXView* view) const;
    // Dispatched move callbacks, each empty by default.
    void willMoveToSuperview(UXView* superview);
    void didMoveToSuperview();
    void willMoveToWindow(UXWindow* window);
    void didMoveToWindow();
    void didAddSubview(UXView* subview);
    void willRemoveSubview(UXView* subview);

    // --- Autoresizing and layout ----------------------------------------------------------
    uint64_t autoresizingMask() const noexcept { return _autoresizingMask; }
    void setAutoresizingMask(uint64_t mask) { _autoresizingMask = mask; }
    bool autoresizesSubviews() const noexcept { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { _autoresizesSubviews = on; }
    void setNeedsLayout();
    void layoutIfNeeded();
    // Dispatched: empty by default; the view's controller hears will/did around it.
    void layoutSubviews();
    // Dispatched: the current size by default.
    GFSize sizeThatFits(GFSize size);
    void sizeToFit();
    // Dispatched: no intrinsic size (-1, -1) by default.
    GFSize intrinsicContentSize();

    // --- Conversion -------------------------------------------------------------------------
    // A null view stands for the window (or the root of a tree outside one).
    GFPoint convertPoint_toView(GFPoint point, const UXView* view) const;
    GFPoint convertPoint_fromView(GFPoint point, const UXView* view) const;
    GFRect convertRect_toView(GFRect rect, const UXView* view) const;
    GFRect convertRect_fromView(GFRect rect, const UXView* view) const;

    // --- Hit-testing -------------------------------------------------------------------------
    // Dispatched. Hidden views, views of alpha below 0.01 and views without user interaction
    // are passed over with everything below them; subviews are tried front to back.
    UXView* hitTest_withEvent(GFPoint point, UXEvent* event);
    // Dispatched: inside the bounds.
    bool pointInside_withEvent(GFPoint point, UXEvent* event);

    // --- Drawing and snapshots ------------------------------------------------------------------
    void setNeedsDisplay();
    void setNeedsDisplayInRect(GFRect rect);
    // Dispatched: nothing by default. Only views whose class overrides it get a bitmap.
    void drawRect(GFRect rect);
    // Draws the tree as it shows into the current graphics context, fitted to the rectangle.
    bool drawViewHierarchyInRect_afterScreenUpdates(GFRect rect, bool afterUpdates);
    // A view showing an image of this one as it shows now.
    Ref<UXView> snapshotViewAfterScreenUpdates(bool afterUpdates);
    // The tree as it shows now, at a scale (0: the screen's), laid out first.
    Ref<UXImage> snapshotImage(GFFloat scale = 0);

    // --- Traits, safe area, margins -------------------------------------------------------------
    Ref<UXTraitCollection> traitCollection() const override;
    void traitCollectionDidChange(UXTraitCollection* previous) override;
    GFEdgeInsets safeAreaInsets() const;
    GFRect safeAreaLayoutFrame() const;
    // Dispatched.
    void safeAreaInsetsDidChange();
    // What the view's content keeps clear of: the margins set, on top of the safe area when
    // insetsLayoutMarginsFromSafeArea.
    GFEdgeInsets layoutMargins() const;
    void setLayoutMargins(GFEdgeInsets margins);
    // Dispatched.
    void layoutMarginsDidChange();
    bool insetsLayoutMarginsFromSafeArea() const noexcept { return _insetsMarginsFromSafeArea; }
    void setInsetsLayoutMarginsFromSafeArea(bool on);
    bool preservesSuperviewLayoutMargins() const noexcept { return _preservesSuperviewMargins; }
    void setPreservesSuperviewLayoutMargins(bool on) { _preservesSuperviewMargins = on; }

    // --- Gesture recognizers ---------------------------------------------------------------------
    const std::vector<Ref<UXGestureRecognizer>>& gestureRecognizers() const noexcept { return _recognizers; }
    void addGestureRecognizer(UXGestureRecognizer* recognizer);
    void removeGestureRecognizer(UXGestureRecognizer* recognizer);
    // Dispatched: YES by default.
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer);

    // --- Animations -----------------------------------------------------------------------------
    static void animateWithDuration_animations(double duration, std::function<void()> animations);
    static void animateWithDuration_animations_completion(double duration, std::function<void()> animations,
                                                          std::function<void(bool)> completion);
    static void animateWithDuration_delay_options_animations_completion(double duration, double delay,
                                                                        uint64_t options,
                                                                        std::function<void()> animations,
                                                                        std::function<void(bool)> completion);
    // The platform's private factory-driven form: the factory answers
    // "_basicAnimationForView:withKeyPath:" and may answer "_timingFunctionForAnimation".
    static void _animateWithDuration_delay_options_factory_animations_completion(
        double duration, double delay, uint64_t options, OBObject* factory, std::function<void()> animations,
        std::function<void(bool)> completion);
    // Springs: the damping ratio (1 settles without overshoot) and the initial velocity in
    // wholes of the change per second; the spring settles within the duration.
    static void animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
        double duration, double delay, double dampingRatio, double velocity, uint64_t options,
        std::function<void()> animations, std::function<void(bool)> completion);
    // Keyframes: inside, each addKeyframe… block's changes run over its share of the span
    // (relative start and duration from 0 to 1). Option 1 << 10 makes them discrete.
    static void animateKeyframesWithDuration_delay_options_animations_completion(double duration, double delay,
                                                                               uint64_t options,
                                                                               std::function<void()> animations,
                                                                               std::function<void(bool)> completion);
    static void addKeyframeWithRelativeStartTime_relativeDuration_animations(double start, double duration,
                                                                             const std::function<void()>& animations);
    // The view's changes made at once, its look dissolving from the old one (every transition
    // option draws as a cross-dissolve here).
    static void transitionWithView_duration_options_animations_completion(UXView* view, double duration,
                                                                          uint64_t options,
                                                                          std::function<void()> animations,
                                                                          std::function<void(bool)> completion);
    static void performWithoutAnimation(const std::function<void()>& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // The old style: changes between begin and commit animate with the settings made there.
    static void beginAnimations_context(std::string animationID, void* context);
    static void commitAnimations();
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(UXViewAnimationCurve curve);
    static void setAnimationRepeatCount(float count);
    static void setAnimationRepeatAutoreverses(bool on);
    static void setAnimationBeginsFromCurrentState(bool on);
    // Held until the animations stop; hears the will-start selector with (animation ID,
    // context) and the did-stop selector with (animation ID, finished as a boxed boolean,
    // context), each taking as many of these as its name has parameters.
    static void setAnimationDelegate(OBObject* delegate);
    static void setAnimationWillStartSelector(OBSel selector);
    static void setAnimationDidStopSelector(OBSel selector);

    // Dispatched: whether a change of the layer's key animates inside an animation block.
    bool _shouldAnimatePropertyWithKey(const std::string& key);

    // --- The layer's delegate ----------------------------------------------------------------------
    // Dispatched: inside an animation block an animation of the change, else no action.
    Ref<OBObject> actionForLayer_forKey(UXLayer* layer, const std::string& key);
    void displayLayer(UXLayer* layer);
    void drawLayer_inContext(UXLayer* layer, GFContext* context);
    void layoutSublayersOfLayer(UXLayer* layer);

    // --- Debugging and the private surface -----------------------------------------------------------
    // The tree as text, one view a line, each level indented by "   | ".
    std::string recursiveDescription() const;
    std::string description() const override;
    // Dispatched: the subviews the accessibility layer walks (every subview, in order).
    std::vector<Ref<UXView>> _accessibleSubviews();
    UXViewController* _accessibilityViewController() const;

    // The controller whose view this is.
    UXViewController* viewController() const;
    void setViewController(UXViewController* controller);
    UXWindow* responderWindow() const override { return window(); }
    // The controller changed what the view's traits or safe area come from.
    void updateEnvironmentFromController() { updateEnvironment(); }

    static void obRegister(OBRegistry&);

protected:
    UXView();
    // For windows: the hierarchy reached a window of a different visibility.
    void windowVisibilityChanged(bool visible);
    // Recomputes traits, safe area and margins below this view and tells those that changed.
    void updateEnvironment();

private:
    friend class UXWindow;
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_setBounds(GFRect bounds);
    void impl_setCenter(GFPoint center);
    void impl_setHidden(bool hidden);
    void impl_setBackgroundColor(const Ref<UXColor>& color);
    void impl_tintColorDidChange() {}
    void impl_willMoveToSuperview(UXView*) {}
    void impl_didMoveToSuperview() {}
    void impl_willMoveToWindow(UXWindow*) {}
    void impl_didMoveToWindow() {}
    void impl_didAddSubview(UXView*) {}
    void impl_willRemoveSubview(UXView*) {}
    void impl_layoutSubviews() {}
    GFSize impl_sizeThatFits(GFSize size);
    GFSize impl_intrinsicContentSize() { return {-1, -1}; }
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    bool impl_pointInside(GFPoint point, UXEvent* event);
    void impl_drawRect(GFRect) {}
    void impl_traitCollectionDidChange(UXTraitCollection*) {}
    void impl_safeAreaInsetsDidChange() {}
    void impl_layoutMarginsDidChange() {}
    bool impl_gestureRecognizerShouldBegin(UXGestureRecognizer*) { return true; }
    bool impl_shouldAnimatePropertyWithKey(const std::string& key);
    Ref<OBObject> impl_actionForLayer(UXLayer* layer, const std::string& key);
    std::vector<Ref<UXView>> impl_accessibleSubviews() { return _subviews; }
    UXResponder* impl_nextResponder();
    static OBClass* classLayerClass();

    bool overridesDrawRect() const;
    void sizeDidChange(GFSize oldSize);
    void resizeWithOldSuperviewSize(GFSize oldSize);
    void insertSubview(UXView* view, size_t index);
    void placeLayer(UXView* view, size_t index);
    void moveSubtreeToWindow(UXWindow* from, UXWindow* to, bool did);
    // The view and every view below it, level by level.
    std::vector<Ref<UXView>> subtree();
    void tellTintChanged();
    void describe(std::string& out, int depth) const;
    GFRect safeRect() const;
    void noteEnvironmentChanges();

    mutable Ref<UXLayer> _layer;
    UXView* _superview = nullptr;
    std::vector<Ref<UXView>> _subviews;
    Weak<UXViewController> _viewController;
    Ref<UXColor> _backgroundColor;
    Ref<UXColor> _tintColor;
    int64_t _tag = 0;
    UXViewContentMode _contentMode = UXViewContentModeScaleToFill;
    UXSemanticContentAttribute _semanticContentAttribute = UXSemanticContentAttributeUnspecified;
    bool _userInteractionEnabled = true;
    bool _multipleTouchEnabled = false;
    bool _exclusiveTouch = false;
    uint64_t _autoresizingMask = UXViewAutoresizingNone;
    bool _autoresizesSubviews = true;
    GFEdgeInsets _layoutMargins{8, 8, 8, 8};
    bool _insetsMarginsFromSafeArea = true;
    bool _preservesSuperviewMargins = false;
    std::vector<Ref<UXGestureRecognizer>> _recognizers;
    Ref<UXTraitCollection> _lastTraits;
    GFEdgeInsets _lastSafeArea{};
    GFEdgeInsets _lastMargins{8, 8, 8, 8};
};
