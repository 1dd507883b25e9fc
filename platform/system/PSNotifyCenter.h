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

class OBDispatchQueue;
class OBRegistry;

enum PSNotifyStatus : uint32_t {
    PSNotifyStatusOK = 0,
    PSNotifyStatusInvalidName = 1,
    PSNotifyStatusInvalidToken = 2,
    PSNotifyStatusFailed = 1000000,
};

class PSNotifyCenter : public OBObject {
public:
    using Handler = std::function<void(int token)>;

    // The centre of this process.
    static PSNotifyCenter* shared();
    // Single-process tests may keep everything inside the process: no hub is started.
    static void setUsesInProcessHub(bool inProcess);

    uint32_t post(std::string_view name);
    uint32_t registerDispatch(std::string_view name, int* outToken, OBDispatchQueue* queue, Handler handler);
    // A token without a handler, for check() and the state.
    uint32_t registerCheck(std::string_view name, int* outToken);
    // Whether a post reached the token's name since the last check (true on the first).
    uint32_t check(int token, bool* changed);
    uint32_t cancel(int token);
    uint32_t setState(int token, uint64_t state);
    uint32_t getState(int token, uint64_t* state);

    static void obRegister(OBRegistry&);

    struct Registration;
    struct Link;

private:
    PSNotifyCenter() = default;
    std::shared_ptr<Link> link();
    void delivered(const std::string& name);
    std::optional<std::string> nameOf(int token);
    uint32_t add(std::string_view name, int* outToken, OBDispatchQueue* queue, Handler handler);

    std::mutex _lock;
    int _nextToken = 1;
    std::map<int, std::shared_ptr<Registration>> _tokens;
    std::shared_ptr<Link> _link;
};
