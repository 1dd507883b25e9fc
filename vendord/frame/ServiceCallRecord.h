#pragma once
// The record of a seam's calls: each by the system's receiver and selector
// with its arguments, the latest ones only, since a daemon records for as
// long as it runs. Seams of services not built yet derive from it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class ServiceCallRecord : public OBObject {
public:
    struct Call {
        std::string name;  // "-[StoreDownloadQueue disableAutomaticDownloadsWithReason:]"
        OBArray arguments;
    };

    static constexpr size_t maximumRecordedCalls = 4096;
    std::vector<Call> calls() const;
    std::vector<Call> callsNamed(std::string_view name) const;
    void clearCalls();

    static void obRegister(OBRegistry&);

protected:
    ServiceCallRecord() = default;
    void record(std::string name, OBArray arguments = {});

private:
    mutable std::mutex _lock;
    std::vector<Call> _calls;
};
