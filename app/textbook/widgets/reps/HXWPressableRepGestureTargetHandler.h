#pragma once
// Runs a tap on a pressable widget rep: the content sinks while the finger is
// down, relaxes when it slides off and sinks again when it comes back, and on
// release inside springs back (or relaxes) before the press handler (the
// textbook canvas controller) carries out the rep's action. Releasing outside,
// a cancelled gesture or a drag of the scroll view around the canvas runs no
// action. The rep keeps one handler and forwards its gestures; the handler
// holds the rep weakly and its press handler strongly. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <functional>

class OBRegistry;
class RVDRep;
class UXLayer;

class HXWPressableRepGestureTargetHandler : public OBObject, public RVDGestureTarget {
public:
    static constexpr double kPressScale = 0.985;

    // "initWithPressableRep:pressHandler:"
    static Ref<HXWPressableRepGestureTargetHandler> makeWithPressableRep_pressHandler(RVDRep* rep, OBObject* handler);
    void initWithPressableRep_pressHandler(OBObject* rep, OBObject* handler);

    // The widget host's word on the rep; without a host, interaction and autoplay are allowed.
    bool widgetInteractionDisabledOnPage();  // "widgetInteractionDisabledOnPage"
    bool widgetInteractionAllowAutoplay();   // "widgetInteractionAllowAutoplay"
    bool widgetInteractionEnabled();         // "widgetInteractionEnabled"
    bool p_isPageInteractionMode();          // "p_isPageInteractionMode"

    bool canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* childRep);  // "canHandleGesture:forChildRep:"
    bool canHandleGesture(RVDGesture* gesture) override;                        // "canHandleGesture:"
    bool handleGesture(RVDGesture* gesture) override;                           // "handleGesture:"
    // A whole tap without a gesture: press in, recoil, then the action.
    void spoofGesture();                                                       // "spoofGesture"

    bool handlePressOnDoubleTap() const noexcept { return _handlePressOnDoubleTap; }
    void setHandlePressOnDoubleTap(bool on) { _handlePressOnDoubleTap = on; }
    bool isPressed() const noexcept { return _isPressed; }
    bool isPressableAtPoint() const noexcept { return _isPressableAtPoint; }
    void setIsPressableAtPoint(bool inside) { _isPressableAtPoint = inside; }
    bool enabledOnlyIfWidgetInteractionDisabledOnPage() const noexcept { return _enabledOnlyIfDisabledOnPage; }
    void setEnabledOnlyIfWidgetInteractionDisabledOnPage(bool on) { _enabledOnlyIfDisabledOnPage = on; }
    RVDRep* pressableRep() const;
    void setPressableRep(OBObject* rep);
    OBObject* pressHandler() const noexcept { return _pressHandler.get(); }
    void setPressHandler(OBObject* handler) { _pressHandler = Ref<OBObject>(handler); }
    GFPoint pressPoint() const noexcept { return _pressPoint; }
    void setPressPoint(GFPoint p) { _pressPoint = p; }
    GFPoint shadowPressPoint() const noexcept { return _shadowPressPoint; }
    void setShadowPressPoint(GFPoint p) { _shadowPressPoint = p; }

    // The steps, by their names.
    void p_pressInAnimationWithCompletionBlock(std::function<void()> block);
    void p_recoilAnimationWithCompletionBlock(std::function<void()> block);
    void p_relaxAnimationWithCompletionBlock(std::function<void()> block);
    void p_invokeAction();
    void p_updateAnimation(RVDGesture* gesture);
    bool p_isGestureWithinPressableBounds(RVDGesture* gesture);
    bool p_gestureIsHandleable(RVDGesture* gesture) const;

    static void obRegister(OBRegistry&);

private:
    HXWPressableRepGestureTargetHandler() = default;
    OBObject* widgetHost() const;
    bool repAnswers(const char* selector) const;
    bool repSays(const char* selector) const;
    void setRepHandlingPress(bool pressing);
    // Both layers, in one transaction ending with the block; the step adds one animation to a layer at a point.
    void animateLayers(const std::function<void(UXLayer*, GFPoint)>& step, std::function<void()> block, bool always);
    bool cancelIfScrollViewDragging(RVDGesture* gesture);
    void finishPress(bool inside);

    Weak<RVDRep> _pressableRep;
    Ref<OBObject> _pressHandler;
    GFPoint _pressPoint{}, _shadowPressPoint{};
    bool _handlePressOnDoubleTap = false;
    bool _isPressed = false;
    bool _isPressableAtPoint = false;
    bool _enabledOnlyIfDisabledOnPage = false;
};
