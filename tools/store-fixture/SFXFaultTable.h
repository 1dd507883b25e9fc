#pragma once
// Faults a test sets on the loopback store, per path, for its next requests:
// a status with header fields (a 503 with "Retry-After"), an answer of the
// store's own form (a sync service's status), a cut after so many
// bytes of the body, a delay, or a byte rate. The first fault of a path that
// has requests left applies; each request it applies to uses one up.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class OBRegistry;

struct SFXFault {
    std::string path;
    int64_t count = 1;                  // requests it still applies to
    int status = 0;                     // 0: the store's own answer
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                   // sent with `status`
    OBValue answer;                     // a dictionary answered as the store's property list, status 200
    std::optional<size_t> cutAfter;     // body bytes before the connection drops
    double delay = 0;                   // real seconds before the answer
    double bytesPerSecond = 0;
    // A purchase-history status answered in the service's tagged form (952 with its reconnect interval).
    int64_t vlapStatus = 0;
    int64_t reconnectInterval = 0;

    // A status or an answer of its own: the store is not asked (a refused buy buys nothing).
    bool standsInForStore() const { return status != 0 || answer.isDictionary() || vlapStatus != 0; }
    OBDictionary description() const;
};

class SFXFaultTable : public OBObject {
public:
    static Ref<SFXFaultTable> make() { return adopt(new SFXFaultTable()); }

    // A fault from the JSON of `POST /_fixture/fault`; none, with why, when it is no fault.
    static std::optional<SFXFault> faultWithJSON(const OBValue& json, std::string* why);
    void add(SFXFault fault);
    // The fault for a request of the path, used up by one; none when no fault is left.
    std::optional<SFXFault> take(const std::string& path);
    OBArray descriptions() const;
    void clear();

    static void obRegister(OBRegistry&);

private:
    SFXFaultTable() = default;
    mutable std::mutex _lock;
    std::vector<SFXFault> _faults;
};
