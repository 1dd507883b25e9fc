#include "vendord/frame/ServiceCallRecord.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(ServiceCallRecord);

void ServiceCallRecord::record(std::string name, OBArray arguments) {
    std::lock_guard lock(_lock);
    // The older half goes at once, so the record is trimmed now and then rather than on every call.
    if (_calls.size() >= maximumRecordedCalls)
        _calls.erase(_calls.begin(), _calls.begin() + std::ptrdiff_t(maximumRecordedCalls / 2));
    _calls.push_back({std::move(name), std::move(arguments)});
}

std::vector<ServiceCallRecord::Call> ServiceCallRecord::calls() const {
    std::lock_guard lock(_lock);
    return _calls;
}

std::vector<ServiceCallRecord::Call> ServiceCallRecord::callsNamed(std::string_view name) const {
    std::vector<Call> found;
    for (auto& call : calls())
        if (call.name == name) found.push_back(call);
    return found;
}

void ServiceCallRecord::clearCalls() {
    std::lock_guard lock(_lock);
    _calls.clear();
}

void ServiceCallRecord::obRegister(OBRegistry& r) { r.def<ServiceCallRecord, OBObject>("ServiceCallRecord"); }
