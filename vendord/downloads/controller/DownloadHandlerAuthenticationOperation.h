#pragma once
// Lets a handler application answer an authentication challenge a transfer
// met: opens a session for it (launching the application first, suspended, when
// no handler takes it), begins it and waits for the handler's answer. A session
// whose handler went is opened again 10 seconds later. The output block hears
// the final state and the credential once.

#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>

class DownloadHandlerManager;
class DownloadSessionProperties;
class OBDispatchSemaphore;
class OBRegistry;

class DownloadHandlerAuthenticationOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(int64_t state, OBObject* credential)>;
    static constexpr double kReopenDelay = 10;

    static Ref<DownloadHandlerAuthenticationOperation> initWithSessionProperties(const DownloadSessionProperties* properties);
    // With a manager of its own (tests); the shared one otherwise.
    static Ref<DownloadHandlerAuthenticationOperation> initWithSessionProperties_manager(const DownloadSessionProperties* properties,
                                                                                          DownloadHandlerManager* manager);
    ~DownloadHandlerAuthenticationOperation() override;

    Ref<DownloadSessionProperties> sessionProperties() const;
    int64_t downloadSessionState() const;
    Ref<OBObject> URLCredential() const;
    void setOutputBlock(OutputBlock block);

    // The observer call: the recorded session's end.
    void downloadHandlerManager_sessionsDidChange(OBObject* manager, const OBValue& sessions);

    static void obRegister(OBRegistry&);

protected:
    void run() override;
    void cancelRunningWork() override;

private:
    DownloadHandlerAuthenticationOperation();
    bool _openSession();
    void _setState(int64_t state);
    int64_t _sessionID() const;
    void _sleep(double seconds);

    Ref<DownloadSessionProperties> _properties;
    Ref<DownloadHandlerManager> _manager;
    mutable std::mutex _stateLock;
    int64_t _session = 0;
    int64_t _state = 0;
    Ref<OBObject> _credential;
    OutputBlock _outputBlock;
    Ref<OBDispatchSemaphore> _semaphore;
    Ref<OBDispatchSemaphore> _cancelled;
};
