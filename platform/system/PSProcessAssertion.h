#pragma once
// A process assertion: a named, reasoned hold on another process (to keep an
// application running while the daemon works for it). Valid while the process
// lives; when it ends, the assertion is invalidated and its handler runs once.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchSource.h"

#include <functional>
#include <mutex>
#include <string>

class OBRegistry;

class PSProcessAssertion : public OBObject {
public:
    static Ref<PSProcessAssertion> make(int pid, uint32_t flags, int reason, std::string name);
    ~PSProcessAssertion() override;

    bool isValid() const;
    int pid() const noexcept { return _pid; }
    uint32_t flags() const noexcept { return _flags; }
    int reason() const noexcept { return _reason; }
    const std::string& name() const noexcept { return _name; }

    // Runs on a global queue when the assertion becomes invalid (not after invalidate()).
    void setInvalidationHandler(std::function<void()> handler);
    void invalidate();

    static void obRegister(OBRegistry&);

private:
    PSProcessAssertion(int pid, uint32_t flags, int reason, std::string name)
        : _pid(pid), _flags(flags), _reason(reason), _name(std::move(name)) {}
    void processEnded();

    const int _pid;
    const uint32_t _flags;
    const int _reason;
    const std::string _name;
    mutable std::mutex _lock;
    bool _valid = false;
    int _pidfd = -1;
    Ref<OBDispatchSource> _watch;
    std::function<void()> _invalidation;
};
