/*
 * Relays changes of the current book and library controllers to subscribed receivers through one
 * private queue. A notify call, or a posted book controller notification, queues a block that
 * stores the new controller and then tells the receivers of that event type, passing the
 * dispatcher itself so that they can read the value from it. Subscribing and unsubscribing go
 * through the same queue. The shared instance is made by prewarm, which also hands it to the two
 * test drivers, so these must exist by then.
 */
#include "app/devtools/FLTestDriverDispatcher.h"

#include "app/devtools/DXTestDriver.h"
#include "app/devtools/FLTestDriver.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <mutex>

OB_REGISTERS(FLTestDriverDispatcher);

namespace {

Ref<FLTestDriverDispatcher>& sharedDispatcher() {
    static Ref<FLTestDriverDispatcher> dispatcher;
    return dispatcher;
}

}  // namespace

FLTestDriverDispatcher::FLTestDriverDispatcher() : _queue(obDispatchQueueCreate("com.orivane.Folians.TestDriverDispatcher")) {}

FLTestDriverDispatcher::~FLTestDriverDispatcher() {
    // Set by prewarm alone, so a dispatcher made any other way has nothing to remove.
    if (_observer) OBNotificationCenter::defaultCenter()->removeObserver(_observer.get());
}

void FLTestDriverDispatcher::prewarm() {
    static std::once_flag once;
    std::call_once(once, [] {
        Ref<FLTestDriverDispatcher> dispatcher = adopt(new FLTestDriverDispatcher());
        // The block must not hold the dispatcher strongly: the observer is removed in the
        // destructor, which would then never run while the center keeps the block.
        Weak<FLTestDriverDispatcher> weak(dispatcher.get());
        dispatcher->_observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            kHXPPTBookControllerChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
                if (Ref<FLTestDriverDispatcher> self = weak.lock()) self->notifyHXBookControllerChange(note);
            });
        // Published before the drivers get it, so shared() already answers when their first event
        // arrives.
        sharedDispatcher() = dispatcher;
        // A driver that is still null here stays unconnected, since the once flag rules out a
        // second try.
        if (DXTestDriver* readers = DXTestDriver::shared()) readers->setEventDispatcher(dispatcher.get());
        if (FLTestDriver* layouts = FLTestDriver::shared()) layouts->setEventDispatcher(dispatcher.get());
    });
}

// Null until prewarm has run; the pointer is borrowed.
FLTestDriverDispatcher* FLTestDriverDispatcher::shared() { return sharedDispatcher().get(); }

// The receiver is held strongly until it unsubscribes, so it can't count on its own destructor to
// do that. Adding it twice for one type still gives one call per event.
void FLTestDriverDispatcher::addReceiver_type(OBObject* receiver, const std::string& type) {
    if (!receiver) return;
    Ref<FLTestDriverDispatcher> self(this);
    Ref<OBObject> held(receiver);
    obDispatchAsync(_queue.get(), [self, held, type] { self->getReceivers(type).insert(held); });
}

// Drops the receiver from every type. A delivery queued earlier may still reach it after this
// returns.
void FLTestDriverDispatcher::unsubscribe(OBObject* receiver) {
    Ref<FLTestDriverDispatcher> self(this);
    Ref<OBObject> held(receiver);
    obDispatchAsync(_queue.get(), [self, held] {
        for (auto& [type, receivers] : self->_types) receivers.erase(held);
    });
}

// The queued block keeps the dispatcher alive until it has run, so the pointer it gets is valid
// for the whole call.
void FLTestDriverDispatcher::async(DataBlock block) {
    if (!block) return;
    Ref<FLTestDriverDispatcher> self(this);
    obDispatchAsync(_queue.get(), [self, block = std::move(block)] { block(self.get()); });
}

// The block can be captured by reference because the caller waits for it. Don't call this from the
// dispatcher's own queue, such as from a receiver's callback: it would wait for itself.
void FLTestDriverDispatcher::sync(const DataBlock& block) {
    if (!block) return;
    obDispatchSync(_queue.get(), [this, &block] { block(this); });
}

// The update and the calls share one block, so receivers see the new value. They are called on
// this queue, not on the thread that reported the event.
void FLTestDriverDispatcher::onEventType_update_receive(const std::string& type, std::function<void()> update,
                                                        std::function<void(OBObject*)> receive) {
    Ref<FLTestDriverDispatcher> self(this);
    obDispatchAsync(_queue.get(), [self, type, update = std::move(update), receive = std::move(receive)] {
        if (update) update();
        const std::set<Ref<OBObject>> receivers = self->getReceivers(type);  // a receiver may unsubscribe
        if (receive)
            for (const Ref<OBObject>& receiver : receivers) receive(receiver.get());
    });
}

namespace {

void tellReceiver(OBObject* receiver, const char* selector, FLTestDriverDispatcher* data) {
    // Receivers may be any object and both callbacks are optional, so one without the method is
    // skipped.
    if (obRespondsToSelector(receiver, obSel(selector))) obSendBoxed(receiver, obSel(selector), {OBValue(Ref<OBObject>(data))});
}

}  // namespace

// Null is a valid report: it clears the stored controller and the receivers are still told.
// Nothing is compared with the old value, so reporting controller A twice makes two calls to each
// receiver.
void FLTestDriverDispatcher::notifyBookController(OBObject* controller) {
    Ref<FLTestDriverDispatcher> self(this);
    Ref<OBObject> held(controller);
    onEventType_update_receive(
        std::string(kFLTestDriverBookControllerType), [self, held] { self->_bookController = held; },
        [self](OBObject* receiver) { tellReceiver(receiver, "onBookViewControllerChange:", self.get()); });
}

void FLTestDriverDispatcher::notifyLibraryController(OBObject* controller) {
    Ref<FLTestDriverDispatcher> self(this);
    Ref<OBObject> held(controller);
    onEventType_update_receive(
        std::string(kFLTestDriverLibraryControllerType), [self, held] { self->_libraryController = held; },
        [self](OBObject* receiver) { tellReceiver(receiver, "onLibraryViewControllerChange:", self.get()); });
}

void FLTestDriverDispatcher::notifyHXBookControllerChange(OBNotification* notification) {
    notifyBookController(notification ? notification->object() : nullptr);
}

void FLTestDriverDispatcher::obRegister(OBRegistry& r) {
    using C = FLTestDriverDispatcher;
    r.protocol("FLTestDriverEventDispatcher").required<void(OBObject*)>("notifyLibraryController:");
    r.protocol("FLTestDriverDispatcherData")
        .required<OBObject*()>("bookController")
        .required<OBObject*()>("libraryController")
        .required<bool()>("bookPageCurlAnimationIsRunning")
        .required<bool()>("bookPageSlideAnimationIsRunning")
        .required<bool()>("pagedToScrolledAnimationIsRunning");
    // These selectors must match the strings passed to tellReceiver; a mismatch would silently
    // skip the receivers.
    r.protocol("FLTestDriverEventReceiver")
        .optional<void(OBObject*)>("onBookViewControllerChange:")
        .optional<void(OBObject*)>("onLibraryViewControllerChange:");
    r.def<C, OBObject>("FLTestDriverDispatcher")
        .adopts("DXTestDriverEventDispatcher")
        .adopts("FLTestDriverEventDispatcher")
        .adopts("FLTestDriverDispatcherData")
        .classMethod("prewarm", &C::prewarm)
        .classMethod("shared", +[] { return Ref<OBObject>(shared()); })
        .exposed("subscribeForBookController:", &C::subscribeForBookController)
        .exposed("subscribeForLibraryController:", &C::subscribeForLibraryController)
        .exposed("addReceiver:type:", &C::addReceiver_type)
        .exposed("unsubscribe:", &C::unsubscribe)
        .exposed("notifyBookController:", &C::notifyBookController)
        .exposed("notifyLibraryController:", &C::notifyLibraryController)
        .exposed("notifyHXBookControllerChange:", &C::notifyHXBookControllerChange)
        .exposed("bookController", &C::bookController)
        .exposed("libraryController", &C::libraryController)
        .property("bookPageCurlAnimationIsRunning", &C::bookPageCurlAnimationIsRunning, &C::setBookPageCurlAnimationIsRunning)
        .property("bookPageSlideAnimationIsRunning", &C::bookPageSlideAnimationIsRunning, &C::setBookPageSlideAnimationIsRunning)
        .property("pagedToScrolledAnimationIsRunning", &C::pagedToScrolledAnimationIsRunning, &C::setPagedToScrolledAnimationIsRunning)
        .property("pageScrollerAnimationIsRunning", &C::pageScrollerAnimationIsRunning, &C::setPageScrollerAnimationIsRunning);
}
