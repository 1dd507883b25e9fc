#pragma once
// The agent's way to the system-wide notifications: posts, and the 64-bit state
// words of names, whose registration tokens it keeps once made. A failure of
// the notification service raises an RKException of code 1.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <string>

class OBDispatchQueue;
class OBRegistry;

class RKNotificationCenter : public OBObject {
public:
    // Made once per process and never freed.
    static RKNotificationCenter* sharedNotificationCenter();

    void postNotification(const std::string& name);
    uint64_t stateForNotification(const std::string& name);
    void setState_forNotification(uint64_t state, const std::string& name);
    // Sets the state and posts, unless the name already has that state.
    void postNotification_ifStateChanged(const std::string& name, uint64_t state);

    static void obRegister(OBRegistry&);

private:
    RKNotificationCenter();
    void _postNotification(const std::string& name);
    int _tokenForName(const std::string& name);
    uint64_t _stateForToken(int token);
    void _setState_forToken(uint64_t state, int token);

    std::map<std::string, int> _tokensByName;  // only on the queue
    Ref<OBDispatchQueue> _queue;
};
