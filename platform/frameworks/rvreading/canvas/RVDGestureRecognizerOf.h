#pragma once
// What the engine's recognizers add to the toolkit's: the gesture kind they
// recognize and the dispatcher that hands their gestures on. The dispatcher is
// their target and delegate; it hears when they reset, so a gesture that never
// ended reaches its target as failed.

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <string>

template <class Base>
class RVDGestureRecognizerOf : public Base {
public:
    const std::string& gestureKind() const noexcept { return _kind; }  // "gestureKind"
    RVDGestureDispatcher* gestureDispatcher() const { return _dispatcher.lock().get(); }  // "gestureDispatcher"
    // "initWithGestureDispatcher:gestureKind:"
    void initWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher, std::string kind) {
        _kind = std::move(kind);
        _dispatcher = Weak<RVDGestureDispatcher>(dispatcher);
        this->removeTarget_action(nullptr, {});
        this->setDelegate(dispatcher);
        if (dispatcher) this->addTarget_action(dispatcher, obSel("handleGestureRecognizer:"));
    }

    template <class C, class Builder>
    static void registerMembers(Builder& b) {
        b.exposed("gestureKind", &C::gestureKind)
            .exposed("gestureDispatcher", &C::gestureDispatcher)
            .exposed("initWithGestureDispatcher:gestureKind:", &C::initWithGestureDispatcher_gestureKind)
            .dispatched("reset", &C::impl_reset);
    }

protected:
    // A subclass's factory: made, then given its dispatcher and kind.
    template <class C>
    static Ref<C> makeKinded(RVDGestureDispatcher* dispatcher, std::string kind) {
        Ref<C> r = adopt(new C());
        r->initWithGestureDispatcher_gestureKind(dispatcher, std::move(kind));
        return r;
    }
    // A subclass registers its own impl_reset calling this.
    void impl_kindReset() {
        obSendSuper<void>(this, obClassOf<Base>(), OB_SEL("reset"));
        if (RVDGestureDispatcher* d = gestureDispatcher()) d->recognizerDidReset(this);
    }

private:
    std::string _kind;
    Weak<RVDGestureDispatcher> _dispatcher;
};
