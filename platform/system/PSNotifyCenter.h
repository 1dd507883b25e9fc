#pragma once
// System-wide notifications between the programs: bare names that anyone may
// post and observe, each able to carry a 64-bit state. Observers register a
// handler on a dispatch queue and get a token. The centre talks to the hub of
// the current device root (starting it when none runs) or, for single-process
// tests, to a hub inside the process.

#include "platform/core/OBObject.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OBDispatchQueue;
class OBRegistry;

enum PSNotifyStatus : uint32_t {
    PSNotifyStatusOK = 0,
    PSNotifyStatusInvalidName = 1,
    PSNotifyStatusInvalidToken = 2,
    PSNotifyStatusFailed = 1000000,
};

// What a registration's handler gets of the posts that arrive while the process's centre is suspended.
enum PSNotifySuspensionBehavior : uint32_t {
    PSNotifySuspensionBehaviorDrop = 1,                // lost
    PSNotifySuspensionBehaviorCoalesce = 2,            // once on resume, however many came
    PSNotifySuspensionBehaviorHold = 3,                // each on resume, in order
    PSNotifySuspensionBehaviorDeliverImmediately = 4,  // at once, as if not suspended
};

class PSNotifyCenter : public OBObject {
public:
    using Handler = std::function<void(int token)>;
    // Held deliveries kept while suspended; past this a holding registration coalesces.
    static constexpr size_t MaximumHeldDeliveries = 4096;

    // The centre of this process.
    static PSNotifyCenter* shared();
    // Single-process tests may keep everything inside the process: no hub is started.
    static void setUsesInProcessHub(bool inProcess);

    uint32_t post(std::string_view name);
    // A post that reaches every observer at once, a suspended one too.
    uint32_t post(std::string_view name, bool deliverImmediately);
    uint32_t registerDispatch(std::string_view name, int* outToken, OBDispatchQueue* queue, Handler handler,
                              PSNotifySuspensionBehavior behavior = PSNotifySuspensionBehaviorDeliverImmediately);
    // A token without a handler, for check() and the state.
    uint32_t registerCheck(std::string_view name, int* outToken);
    // Whether a post reached the token's name since the last check (true on the first).
    uint32_t check(int token, bool* changed);
    // Deliveries still queued for the token are dropped (one already running may end).
    uint32_t cancel(int token);
    uint32_t setState(int token, uint64_t state);
    uint32_t getState(int token, uint64_t* state);

    // The app shell suspends the process's centre while the app is in the background.
    void suspend();
    void resume();
    bool isSuspended();

    static void obRegister(OBRegistry&);

    struct Registration;
    struct Link;

private:
    PSNotifyCenter() = default;
    std::shared_ptr<Link> link();
    void delivered(const std::string& name, bool immediately);
    std::optional<std::string> nameOf(int token);
    uint32_t add(std::string_view name, int* outToken, OBDispatchQueue* queue, Handler handler,
                 PSNotifySuspensionBehavior behavior);

    std::mutex _lock;
    int _nextToken = 1;
    std::map<int, std::shared_ptr<Registration>> _tokens;
    std::shared_ptr<Link> _link;
    bool _suspended = false;
    // Deliveries kept while suspended, in arrival order.
    std::vector<std::pair<int, std::shared_ptr<Registration>>> _kept;
};
