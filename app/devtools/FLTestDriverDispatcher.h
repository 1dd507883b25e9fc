#pragma once
// Relays changes of the current book view and library view to the performance
// tests that subscribe to them, in the order they were notified, on a serial
// queue of its own. It also hears the textbook's book view by its notice.

#include "platform/core/OBObject.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class OBDispatchQueue;
class OBNotification;
class OBRegistry;

inline constexpr std::string_view kFLTestDriverBookControllerType = "BookController";
inline constexpr std::string_view kFLTestDriverLibraryControllerType = "LibraryController";
inline constexpr std::string_view kHXPPTBookControllerChangeNotification = "kHXPPT_bookControllerChange";

class FLTestDriverDispatcher : public OBObject {
public:
    using DataBlock = std::function<void(FLTestDriverDispatcher*)>;

    // Makes the shared one once (after the two test drivers: it registers with both); none before.
    static void prewarm();
    static FLTestDriverDispatcher* shared();
    ~FLTestDriverDispatcher() override;

    void subscribeForBookController(OBObject* receiver) { addReceiver_type(receiver, std::string(kFLTestDriverBookControllerType)); }
    void subscribeForLibraryController(OBObject* receiver) { addReceiver_type(receiver, std::string(kFLTestDriverLibraryControllerType)); }
    void addReceiver_type(OBObject* receiver, const std::string& type);
    void unsubscribe(OBObject* receiver);
    void async(DataBlock block);
    // Never on the dispatcher's own queue.
    void sync(const DataBlock& block);
    void onEventType_update_receive(const std::string& type, std::function<void()> update, std::function<void(OBObject*)> receive);
    void notifyBookController(OBObject* controller);
    void notifyLibraryController(OBObject* controller);
    void notifyHXBookControllerChange(OBNotification* notification);
    // Only on the dispatcher's queue (or through `sync`).
    std::set<Ref<OBObject>>& getReceivers(const std::string& type) { return _types[type]; }

    OBObject* bookController() const noexcept { return _bookController.get(); }
    OBObject* libraryController() const noexcept { return _libraryController.get(); }
    bool bookPageCurlAnimationIsRunning() const noexcept { return _curl; }
    void setBookPageCurlAnimationIsRunning(bool on) { _curl = on; }
    bool bookPageSlideAnimationIsRunning() const noexcept { return _slide; }
    void setBookPageSlideAnimationIsRunning(bool on) { _slide = on; }
    bool pagedToScrolledAnimationIsRunning() const noexcept { return _pagedToScrolled; }
    void setPagedToScrolledAnimationIsRunning(bool on) { _pagedToScrolled = on; }
    bool pageScrollerAnimationIsRunning() const noexcept { return _pageScroller; }
    void setPageScrollerAnimationIsRunning(bool on) { _pageScroller = on; }
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }

    static void obRegister(OBRegistry&);

private:
    FLTestDriverDispatcher();
    bool _curl = false, _slide = false, _pagedToScrolled = false, _pageScroller = false;
    Ref<OBDispatchQueue> _queue;
    std::map<std::string, std::set<Ref<OBObject>>> _types;
    Ref<OBObject> _bookController, _libraryController;
    Ref<OBObject> _observer;
};
