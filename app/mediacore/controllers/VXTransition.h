#pragma once
// One change of a container's content: a clipping container view over the
// parent's view, a subclass's start state, its end state animated with the
// toolkit's view animations, and start and end told to the parent controller
// and to the delegate. Copyable; a container queues copies.

#include "app/mediacore/controllers/VXTransitionDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class UXAnimation;

// The environment variable whose number scales every transition's duration (0 or absent: none).
inline constexpr const char* kVXTransitionDurationMultiplierVariable = "TRANSITION_DURATION_MULTIPLIER";
inline constexpr const char* kVXTransitionAnimationID = "VXTransitionAutomaticTransitions";

// A controller's part in a transition.
enum VXTransitionRole : int64_t {
    VXTransitionRoleNone = 0,
    VXTransitionRoleIncoming = 1,
    VXTransitionRoleOutgoing = 2,
    VXTransitionRoleParent = 3,
};

class VXTransition : public OBObject {
public:
    using Setup = std::function<void(VXTransition*)>;
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool)>;

    VXTransition();
    static Ref<VXTransition> transition() { return adopt(new VXTransition()); }
    static Ref<VXTransition> transitionWithAnimations_completion(Animations animations, Completion completion);
    void initWithAnimations_completion(Animations animations, Completion completion);

    // Dispatched ("copyWithZone:"): a new object of the same class with the settings, sharing the user info.
    Ref<VXTransition> copy() const;

    // Dispatched: starts it now, or `delay` seconds later on the main run loop when the parent's view is loaded.
    void beginTransition();
    // Dispatched steps of a subclass: start state, end state (inside the animation), restore.
    void prepareTransition();
    void performTransition();
    void cleanupTransition();
    // Dispatched.
    void performNonAnimatedTransition();
    void transitionDidEnd();
    VXTransitionRole roleForViewController(UXViewController* controller);

    // The class's name until one is set.
    std::string identifier() const;
    void setIdentifier(std::string identifier) {
        _identifier = std::move(identifier);
        _identifierSet = true;
    }
    UXViewController* parentViewController() const noexcept { return _parentViewController.get(); }
    void setParentViewController(UXViewController* parent);
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // The stored duration times the environment's multiplier when that is not 0.
    double duration() const;
    double storedDuration() const noexcept { return _duration; }
    void setDuration(double duration) { _duration = duration; }
    double delay() const noexcept { return _delay; }
    void setDelay(double delay) { _delay = delay; }
    // YES only when wished, of a positive duration, and the parent's view is in a window.
    bool animated() const;
    bool storedAnimated() const noexcept { return _animated; }
    void setAnimated(bool on) { _animated = on; }
    bool useSnapshots() const noexcept { return _useSnapshots; }
    void setUseSnapshots(bool on) { _useSnapshots = on; }
    bool shouldAllowInterfaceRotation() const noexcept { return _shouldAllowInterfaceRotation; }
    void setShouldAllowInterfaceRotation(bool on) { _shouldAllowInterfaceRotation = on; }
    bool reverse() const noexcept { return _reverse; }
    // Dispatched: view-controller transitions drop their snapshots when it changes.
    void setReverse(bool on);
    bool started() const noexcept { return _started; }
    bool animationsFinished() const noexcept { return _animationsFinished; }
    UXView* view() const noexcept { return _view.get(); }
    UXView* parentView() const;
    const Setup& setup() const noexcept { return _setup; }
    void setSetup(Setup setup) { _setup = std::move(setup); }
    const Animations& animationsBlock() const noexcept { return _animationsBlock; }
    void setAnimationsBlock(Animations block) { _animationsBlock = std::move(block); }
    const Completion& completion() const noexcept { return _completion; }
    void setCompletion(Completion completion) { _completion = std::move(completion); }
    // A copy of the values; null when none was written.
    OBValue userInfo() const;
    void setUserInfoObject_forKey(OBValue value, const std::string& key);
    // The parent's answer to shouldPerformChildTransition:, YES when it does not answer.
    bool shouldPerformTransition();
    // The delegate's rectangle in the parent's view, else zero.
    GFRect transitionRect();
    // Identifiers of the animations now running.
    const std::set<std::string>& animations() const noexcept { return _animations; }

    // Bookkeeping of the animations a subclass adds with the transition as their delegate.
    void animationStarted(const std::string& identifier);
    void animationEnded_finished(const std::string& identifier, bool finished);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    // Fills the copy with what a copy keeps of this one.
    void copySettingsTo(VXTransition* copy) const;
    void setView(Ref<UXView> view);
    void setAnimationsFinished(bool on) { _animationsFinished = on; }
    // The steps shared with subclasses.
    void notifyTransitionWillStart();
    void notifyTransitionDidStart();
    void notifyTransitionDidEnd(bool finished);
    void prepareViewControllers();
    void cleanupViewControllers();

    Ref<VXTransition> impl_copy() const;
    void impl_beginTransition();
    void impl_prepareTransition();
    void impl_performTransition() { performNonAnimatedTransition(); }
    void impl_cleanupTransition();
    void impl_performNonAnimatedTransition();
    void impl_transitionDidEnd();
    VXTransitionRole impl_roleForViewController(UXViewController* controller);
    void impl_setReverse(bool on) { _reverse = on; }

private:
    void _delayedBeginAnimation();
    void beginAnimation();
    void performAnimatedTransition();
    void transitionDidStart();
    void viewAnimationDidStart(const std::string& animationID, void* context);
    void viewAnimationDidStop(const std::string& animationID, const OBValue& finished, void* context);
    void layerAnimationDidStart(UXAnimation* animation);
    void layerAnimationDidStop(UXAnimation* animation, bool finished);
    static std::string animationKey(const UXAnimation* animation);

    std::string _identifier;
    bool _identifierSet = false;
    Ref<UXViewController> _parentViewController;
    OBWeakDelegate<VXTransitionDelegate> _delegate;
    double _duration = 0.3f;
    double _delay = 0;
    bool _animated = true;
    bool _useSnapshots = false;
    bool _shouldAllowInterfaceRotation = false;
    bool _reverse = false;
    bool _started = false;
    bool _animationsFinished = true;
    // Set once the end has run, so a late animation notice does not start it again.
    bool _ended = false;
    Ref<UXView> _view;
    std::shared_ptr<OBDictionary> _mutableUserInfo;
    std::set<std::string> _animations;
    Setup _setup;
    Animations _animationsBlock;
    Completion _completion;
};
