#pragma once
// Threads as objects: the main thread, the calling thread, and dedicated
// threads with their own run loop.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class OBRegistry;
class OBRunLoop;

// Quality of service of threads and operations, in the platform's numbers.
enum OBQualityOfService : long {
    OBQualityOfServiceUserInteractive = 0x21,
    OBQualityOfServiceUserInitiated = 0x19,
    OBQualityOfServiceUtility = 0x11,
    OBQualityOfServiceBackground = 0x09,
    OBQualityOfServiceDefault = -1,
};

class OBThread : public OBObject {
public:
    // A thread that runs the block once started.
    static Ref<OBThread> make(std::function<void()> block);
    // A thread that sends the selector, with the object when it takes one.
    static Ref<OBThread> makeWithTarget(OBObject* target, OBSel selector, OBValue object = {});
    static void detachNewThreadWithBlock(std::function<void()> block);
    static void detachNewThreadSelector_toTarget_withObject(OBSel selector, OBObject* target, OBValue object = {});

    static bool isMainThread();
    static OBThread* mainThread();
    static OBThread* currentThread();
    // Sleeps on the dispatch clock: under manual time until time is advanced past it.
    static void sleepForTimeInterval(double seconds);
    static void sleepUntilDate(OBDate date);

    void start();
    // Dispatched: what the thread runs; a subclass overrides it.
    void main();
    void cancel() { _cancelled = true; }
    bool isCancelled() const { return _cancelled; }
    bool isExecuting() const { return _executing; }
    bool isFinished() const { return _finished; }
    bool isMainThreadObject() const { return _isMain; }
    std::string name() const;
    void setName(std::string name);
    OBQualityOfService qualityOfService() const { return _qos; }
    void setQualityOfService(OBQualityOfService qos) { _qos = qos; }

    // The thread's run loop (made with the thread).
    OBRunLoop* runLoop() const { return _runLoop.get(); }
    // Values kept for the thread's own code, gone with the thread. Only the thread itself uses it.
    OBDictionary& threadDictionary() { return _threadDictionary; }

    static void obRegister(OBRegistry&);

protected:
    OBThread();

private:
    void impl_main();
    static Ref<OBThread> adoptCurrent(bool isMain);

    std::function<void()> _block;
    Ref<OBRunLoop> _runLoop;
    mutable std::mutex _nameLock;
    std::string _name;
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _executing{false};
    std::atomic<bool> _finished{false};
    std::atomic<bool> _started{false};
    bool _isMain = false;
    OBDictionary _threadDictionary;
    OBQualityOfService _qos = OBQualityOfServiceDefault;
};
