/*
 * Gives a test its book controller, at once or through a subscription. The query runs
 * synchronously on the dispatcher's queue; a later change arrives from there and is passed to the
 * tests queue, where the stored controller is replaced and the handler called.
 */
#include "app/devtools/BookControllerDependentTest.h"

#include "app/devtools/FLTestDriverDispatcher.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(BookControllerDependentTest);

bool BookControllerDependentTest::hasHandler() {
    FLTestDriverDispatcher* dispatcher = FLTestDriverDispatcher::shared();
    if (!dispatcher) return bool(_bookController);  // no dispatcher yet: nothing can hand one over
    dispatcher->sync([this](FLTestDriverDispatcher* data) {
        _bookController = Ref<OBObject>(data->bookController());
        // Here, not queued: a change queued meanwhile must find the test subscribed.
        if (!_bookController) data->getReceivers(std::string(kFLTestDriverBookControllerType)).insert(Ref<OBObject>(this));
    });
    return bool(_bookController);
}

void BookControllerDependentTest::onBookViewControllerChange(OBObject* dispatcher) {
    auto* data = dynamic_cast<FLTestDriverDispatcher*>(dispatcher);
    Ref<OBObject> current(data ? data->bookController() : nullptr);
    inQueue([current](PPTBasicTest* self) { static_cast<BookControllerDependentTest*>(self)->bookControllerChanged(current); });
}

void BookControllerDependentTest::bookControllerChanged(Ref<OBObject> controller) {
    // A repeat of the stored controller stops here, so it cannot call the handler a second time.
    if (controller == _bookController) return;
    _bookController = controller;
    // The new value is stored even when it is null or the test is running; those cases skip the
    // handover and leave a subscription in place.
    if (running() || !_bookController || !onReceiveHandler()) return;
    if (FLTestDriverDispatcher* dispatcher = FLTestDriverDispatcher::shared()) dispatcher->unsubscribe(this);
    const Block received = onReceiveHandler();
    received();
}

void BookControllerDependentTest::obRegister(OBRegistry& r) {
    using C = BookControllerDependentTest;
    r.def<C, PPTBasicTest>("BookControllerDependentTest")
        .exposed("onBookViewControllerChange:", &C::onBookViewControllerChange)
        .property("bookController", &C::bookController, &C::setBookController);
}
