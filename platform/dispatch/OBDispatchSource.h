#pragma once
// Dispatch sources: a descriptor readable or writable, a signal, a timer on the
// dispatch clock, file-system events of one open file or folder (on inotify),
// and data merged by the program. Events that arrive before the handler runs
// are merged into one delivery; the handler runs on the source's queue.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cstdint>
#include <mutex>

class OBRegistry;

enum class OBDispatchSourceType { Read, Write, Signal, Timer, Vnode, DataAdd, DataOr };

// File-system events, merged into one bit set per delivery.
inline constexpr unsigned long OBDispatchVnodeDelete = 0x1;
inline constexpr unsigned long OBDispatchVnodeWrite = 0x2;
inline constexpr unsigned long OBDispatchVnodeExtend = 0x4;
inline constexpr unsigned long OBDispatchVnodeAttrib = 0x8;
inline constexpr unsigned long OBDispatchVnodeLink = 0x10;
inline constexpr unsigned long OBDispatchVnodeRename = 0x20;
inline constexpr unsigned long OBDispatchVnodeRevoke = 0x40;

class OBDispatchSource : public OBObject {
public:
    // Null when the handle cannot be watched (a closed descriptor, a bad signal).
    // A source starts suspended: resume() starts it.
    static Ref<OBDispatchSource> make(OBDispatchSourceType type, uintptr_t handle, unsigned long mask,
                                      OBDispatchQueue* queue);
    ~OBDispatchSource() override;

    void setEventHandler(OBDispatchBlock handler);
    // Runs once on the queue after cancel(), when nothing watches the handle any
    // more: the place to close the descriptor.
    void setCancelHandler(OBDispatchBlock handler);
    void resume();
    void suspend();
    void cancel();
    bool isCancelled() const;

    // Inside the event handler: what was merged for this delivery (bytes
    // readable, signals or timer firings counted, vnode event bits, merged data).
    unsigned long data() const;
    uintptr_t handle() const noexcept { return _handle; }
    unsigned long mask() const noexcept { return _mask; }
    OBDispatchSourceType type() const noexcept { return _type; }

    // Timer sources: first at `start`, then every `interval` nanoseconds
    // (OBDispatchTimeForever for one firing).
    void setTimer(OBDispatchTime start, uint64_t interval, uint64_t leeway);
    // Data sources: adds or ors the value in and schedules the handler.
    void mergeData(unsigned long value);

    // Sources waiting on the outside world (descriptors, signals, files): while
    // any is armed, manual time does not jump on its own.
    static size_t armedExternalSources();

    static void obRegister(OBRegistry&);

    struct Impl;

private:
    OBDispatchSource(OBDispatchSourceType type, uintptr_t handle, unsigned long mask, OBDispatchQueue* queue);
    friend struct OBDispatchSourceAccess;

    OBDispatchSourceType _type;
    uintptr_t _handle;
    unsigned long _mask;
    Impl* _impl;
};

Ref<OBDispatchSource> obDispatchSourceCreate(OBDispatchSourceType type, uintptr_t handle, unsigned long mask,
                                             OBDispatchQueue* queue);
inline void obDispatchSourceSetEventHandler(OBDispatchSource* s, OBDispatchBlock h) { if (s) s->setEventHandler(std::move(h)); }
inline void obDispatchSourceSetCancelHandler(OBDispatchSource* s, OBDispatchBlock h) { if (s) s->setCancelHandler(std::move(h)); }
inline void obDispatchSourceCancel(OBDispatchSource* s) { if (s) s->cancel(); }
inline bool obDispatchSourceTestCancel(const OBDispatchSource* s) { return s && s->isCancelled(); }
inline unsigned long obDispatchSourceGetData(const OBDispatchSource* s) { return s ? s->data() : 0; }
inline uintptr_t obDispatchSourceGetHandle(const OBDispatchSource* s) { return s ? s->handle() : 0; }
inline unsigned long obDispatchSourceGetMask(const OBDispatchSource* s) { return s ? s->mask() : 0; }
inline void obDispatchSourceSetTimer(OBDispatchSource* s, OBDispatchTime start, uint64_t interval, uint64_t leeway) {
    if (s) s->setTimer(start, interval, leeway);
}
inline void obDispatchSourceMergeData(OBDispatchSource* s, unsigned long value) { if (s) s->mergeData(value); }
inline void obDispatchResume(OBDispatchSource* s) { if (s) s->resume(); }
inline void obDispatchSuspend(OBDispatchSource* s) { if (s) s->suspend(); }
