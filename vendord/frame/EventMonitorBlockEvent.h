/*
 * Holds the two blocks that the base class's hasOccurred and performAction reach by dispatch.
 */
#pragma once
// A polled event whose test and action are blocks.

#include "vendord/frame/EventMonitorEvent.h"

#include <functional>

class EventMonitorBlockEvent : public EventMonitorEvent {
public:
    static Ref<EventMonitorBlockEvent> make() { return adopt(new EventMonitorBlockEvent()); }

    Ref<EventMonitorEvent> copy() const override;
    void setTestBlock(std::function<bool()> block) { _testBlock = std::move(block); }
    void setEventBlock(std::function<void()> block) { _eventBlock = std::move(block); }

    static void obRegister(OBRegistry&);

private:
    EventMonitorBlockEvent() = default;
    // Without a test block the event doesn't occur, so it stays monitored until removed.
    bool impl_hasOccurred() { return _testBlock ? _testBlock() : false; }
    void impl_performAction() {
        if (_eventBlock) _eventBlock();
    }

    // The monitored copy has its own copies of both blocks, so anything they capture by reference
    // must outlive it.
    std::function<bool()> _testBlock;
    std::function<void()> _eventBlock;
};
