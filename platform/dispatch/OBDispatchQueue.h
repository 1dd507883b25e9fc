#pragma once
// Dispatch queues, in the platform's dispatch style: free functions over
// OBDispatchQueue objects (obDispatchAsync(queue, block) and its kin). The main
// queue runs on the main thread's run loop; serial queues are asio strands over
// the shared pool; global queues by quality of service and private concurrent
// queues run their blocks side by side, with barriers where asked.

#include "platform/core/OBObject.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OBDispatchGroup;
class OBRegistry;
enum OBQualityOfService : long;

using OBDispatchBlock = std::function<void()>;
// A moment on the dispatch clock, in nanoseconds since the reference date.
using OBDispatchTime = uint64_t;

inline constexpr OBDispatchTime OBDispatchTimeNow = 0;
inline constexpr OBDispatchTime OBDispatchTimeForever = ~0ull;
inline constexpr int64_t OBNanosecondsPerSecond = 1000000000;
inline constexpr int64_t OBNanosecondsPerMillisecond = 1000000;

// `when` plus `deltaNanoseconds`; OBDispatchTimeNow means the clock's present.
OBDispatchTime obDispatchTime(OBDispatchTime when, int64_t deltaNanoseconds);
// Now plus a delay in seconds. A delay the clock cannot count in whole nanoseconds
// (infinite, not a number, or about 285 years and more) is forever; a negative one is now.
OBDispatchTime obDispatchTimeAfterSeconds(double seconds);
// Seconds on the clock of a dispatch time (+infinity for forever).
double obDispatchTimeSeconds(OBDispatchTime when);

// Global queue identifiers: the classic priorities and the quality-of-service classes.
inline constexpr long OBDispatchQueuePriorityHigh = 2;
inline constexpr long OBDispatchQueuePriorityDefault = 0;
inline constexpr long OBDispatchQueuePriorityLow = -2;
inline constexpr long OBDispatchQueuePriorityBackground = -32768;
enum OBQOSClass : long {
    OBQOSClassUserInteractive = 0x21,
    OBQOSClassUserInitiated = 0x19,
    OBQOSClassDefault = 0x15,
    OBQOSClassUtility = 0x11,
    OBQOSClassBackground = 0x09,
    OBQOSClassUnspecified = 0x00,
};

enum class OBDispatchQueueAttribute { Serial, Concurrent };
inline constexpr OBDispatchQueueAttribute OBDispatchQueueSerial = OBDispatchQueueAttribute::Serial;
inline constexpr OBDispatchQueueAttribute OBDispatchQueueConcurrent = OBDispatchQueueAttribute::Concurrent;

class OBDispatchQueue : public OBObject {
public:
    enum class Kind { Main, Serial, Concurrent, Global };
    using Destructor = void (*)(void*);

    ~OBDispatchQueue() override;

    const std::string& label() const noexcept { return _label; }
    Kind kind() const noexcept { return _kind; }
    long qosClass() const noexcept { return _qos; }
    bool isSerial() const noexcept { return _kind == Kind::Main || _kind == Kind::Serial; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

    // The queue running on the calling thread (innermost), or null.
    static OBDispatchQueue* current();

    // Blocks waiting in the main queue; the main run loop takes them.
    size_t pendingMainBlocks() const;
    // Runs the main queue's blocks that were there when called; answers how many ran.
    size_t runMainBlocks();

private:
    friend struct OBDispatchQueueAccess;
    struct Item;
    struct Impl;
    OBDispatchQueue(std::string label, Kind kind, long qos);

    std::string _label;
    Kind _kind;
    long _qos;
    Impl* _impl;
};

Ref<OBDispatchQueue> obDispatchQueueCreate(std::string_view label,
                                           OBDispatchQueueAttribute attribute = OBDispatchQueueSerial);
// The serial queue of the main thread, served by its run loop in the common modes.
OBDispatchQueue* obDispatchGetMainQueue();
// The concurrent global queue for a priority or quality-of-service class.
OBDispatchQueue* obDispatchGetGlobalQueue(long identifier = OBDispatchQueuePriorityDefault, unsigned long flags = 0);
// The global queue that serves a thread's or an operation's quality of service.
OBDispatchQueue* obDispatchGetGlobalQueueForQualityOfService(OBQualityOfService qos);
const std::string& obDispatchQueueGetLabel(const OBDispatchQueue* queue);

void obDispatchAsync(OBDispatchQueue* queue, OBDispatchBlock block);
// Runs the block on the queue and waits for it. Waiting on the queue one is
// already running on would never end: that is reported and the block runs at once.
void obDispatchSync(OBDispatchQueue* queue, const OBDispatchBlock& block);
void obDispatchAfter(OBDispatchTime when, OBDispatchQueue* queue, OBDispatchBlock block);
// after a delay in seconds, the common form
void obDispatchAfterSeconds(double seconds, OBDispatchQueue* queue, OBDispatchBlock block);
// Runs block(0) … block(iterations-1), side by side on a concurrent queue, and waits.
void obDispatchApply(size_t iterations, OBDispatchQueue* queue, const std::function<void(size_t)>& block);
// On a private concurrent queue a barrier runs alone, after what came before it
// and before what comes after; elsewhere it is a plain async or sync.
void obDispatchBarrierAsync(OBDispatchQueue* queue, OBDispatchBlock block);
void obDispatchBarrierSync(OBDispatchQueue* queue, const OBDispatchBlock& block);

// Suspension counts: a suspended queue starts no new block until resumed as
// often. The main and global queues are never suspended.
void obDispatchSuspend(OBDispatchQueue* queue);
void obDispatchResume(OBDispatchQueue* queue);

// Queue-specific values, found from blocks running on the queue.
void obDispatchQueueSetSpecific(OBDispatchQueue* queue, const void* key, void* context,
                                OBDispatchQueue::Destructor destructor = nullptr);
void* obDispatchQueueGetSpecific(OBDispatchQueue* queue, const void* key);
// The value for the key on the queue running on the calling thread, or on the
// queues whose synchronous blocks it runs, innermost first.
void* obDispatchGetSpecific(const void* key);

// Once-only initialisation.
struct OBDispatchOnce {
    std::once_flag flag;
};
inline void obDispatchOnce(OBDispatchOnce& token, const OBDispatchBlock& block) { std::call_once(token.flag, block); }

// For the dispatch layer's descriptor sources, on the reactor thread that saw the event: runs the
// block here as the queue's own when the queue is a private serial one with nothing queued,
// running or suspended, so the event costs no second thread's wake-up; false, having run
// nothing, otherwise (the caller then queues it).
bool obDispatchRunHereIfIdle(OBDispatchQueue* queue, const OBDispatchBlock& block);

// For a thread that waits on a descriptor for its queue's own work (a synchronous send reading
// its own socket): takes a private serial queue with nothing queued, running or suspended, as an
// idle obDispatchSync takes it, and keeps it until released, running blocks as the queue's own in
// between. While it is held, each block queued onto it calls `wanted` (on the queuing thread,
// briefly, with the queue's lock held: it only wakes the holder), so the holder lets go soon and
// the block runs. False, holding nothing, when the queue is not idle.
bool obDispatchQueueHold(OBDispatchQueue* queue, OBDispatchBlock wanted);
// Whether a block waits for the held queue.
bool obDispatchQueueHoldIsWanted(OBDispatchQueue* queue);
void obDispatchQueueRunHeld(OBDispatchQueue* queue, const OBDispatchBlock& block);
void obDispatchQueueReleaseHold(OBDispatchQueue* queue);
// poll(2) as one of this layer's waits: a pumping test's drain() does not wait for the thread
// while it waits here.
int obDispatchPollDescriptors(struct pollfd* descriptors, unsigned long count);
// The same until `deadline` on the dispatch clock (0 then, as poll(2) answers a time-out);
// forever waits as above.
int obDispatchPollDescriptorsUntil(struct pollfd* descriptors, unsigned long count, OBDispatchTime deadline);

// The group variants (group functions are in OBDispatchGroup.h).
void obDispatchGroupAsync(OBDispatchGroup* group, OBDispatchQueue* queue, OBDispatchBlock block);
