#pragma once
// The shared-device setting and what a shared device does between users:
// user switches that wait for their stakeholders' blocking tasks, the
// background sync of the signed-in user (the sync bubble), and storage
// quotas. The state is one file of the root, so a switch asked for by one
// program (the home screen tool) waits for stakeholders in any other.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;

inline constexpr std::string_view PSMultiUserErrorDomain = "PSMultiUserErrorDomain";
enum PSMultiUserError : int64_t { PSMultiUserErrorNotSharedDevice = 1 };
// Posted system-wide after the state changes.
inline constexpr std::string_view PSMultiUserStateDidChangeNotification = "com.orivane.usermanagement.changed";

// A stakeholder hears of a switch before it happens and may hold it with blocking tasks.
class PSUserSwitchStakeholder {
public:
    virtual ~PSUserSwitchStakeholder() = default;
    virtual void willSwitchUser() = 0;  // "willSwitchUser"
};

// Holds a user switch from its beginning until it ends (or its program does).
class PSUserSwitchBlockingTask : public OBObject {
public:
    const std::string& name() const noexcept { return _name; }
    const std::string& reason() const noexcept { return _reason; }
    void begin();
    void end();
    ~PSUserSwitchBlockingTask() override;
    static void obRegister(OBRegistry&);

private:
    friend class PSMultiUserManager;
    PSUserSwitchBlockingTask(std::string identifier, std::string name, std::string reason)
        : _identifier(std::move(identifier)), _name(std::move(name)), _reason(std::move(reason)) {}
    std::string _identifier;
    std::string _name;
    std::string _reason;
    bool _begun = false;
    bool _ended = false;
};

class PSMultiUserManager : public OBObject {
public:
    static PSMultiUserManager* sharedManager();

    bool isSharedDevice() const;
    void setSharedDevice(bool shared);

    // Registers this program's stakeholder (held weakly); it hears every switch on the manager's queue.
    void registerUserSwitchStakeholder(OBObject* stakeholder);
    // A task not yet begun.
    Ref<PSUserSwitchBlockingTask> userSwitchBlockingTaskWithName_reason(std::string name, std::string reason);
    // Switches users: waits until every running stakeholder has heard the switch and every
    // blocking task has ended. `waiting` hears the open tasks each time they are counted.
    void switchUser(const std::function<void(size_t openTasks)>& waiting = {});

    // Ends the sync bubble; the completion runs once it has ended.
    void terminateSyncBubble(std::function<void()> completion);
    void resumeSyncBubble();
    bool isSyncBubbleRunning() const;
    // Suspends storage quotas; the completion gets an error on a device that is not shared.
    void suspendQuotas(std::function<void(OBError*)> completion);
    void resumeQuotas();
    bool areQuotasSuspended() const;

    static void obRegister(OBRegistry&);

private:
    PSMultiUserManager() = default;
    void heardSwitch(int64_t sequence);

    std::mutex _lock;
    std::vector<Weak<OBObject>> _stakeholders;
    std::shared_ptr<void> _observation;
};
