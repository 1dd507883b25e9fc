#pragma once
// What a transport control drives: the object that plays a show. It steps and
// answers whether it can step; every change of its state it announces with
// kRVWTransportControlSlaveDidUpdateNotification, itself as the object.

#include <cstdint>
#include <string_view>

inline constexpr std::string_view kRVWTransportControlSlaveDidUpdateNotification = "kRVWTransportControlSlaveDidUpdateNotification";
inline constexpr const char* RVWTransportControlSlaveProtocol = "RVWTransportControlSlave";

class RVWTransportControlSlave {
public:
    virtual ~RVWTransportControlSlave() = default;
    virtual void transportControlSlaveGotoFirst() = 0;
    virtual void transportControlSlaveGotoPrev() = 0;
    virtual void transportControlSlaveGotoNext() = 0;
    virtual void transportControlSlaveGotoLast() = 0;
    virtual void transportControlSlaveGotoIndex(uint64_t index) = 0;  // "transportControlSlaveGotoIndex:"
    virtual bool transportControlSlaveCanGotoFirst() = 0;
    virtual bool transportControlSlaveCanGotoPrev() = 0;
    virtual bool transportControlSlaveCanGotoNext() = 0;
    virtual bool transportControlSlaveCanGotoLast() = 0;
    virtual void transportControlSlaveToggleSound() = 0;
    virtual void transportControlSlaveEnableSound(bool enable) = 0;  // "transportControlSlaveEnableSound:"
    virtual bool transportControlSlaveCanMute() = 0;
    virtual bool transportControlSlaveSupportsSound() = 0;
    // The current slide, counted from 0, and the number of slides.
    virtual uint64_t transportControlSlaveIndex() = 0;
    virtual uint64_t transportControlSlaveCount() = 0;
};
