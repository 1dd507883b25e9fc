/*
 * Holds the faults, link actions and probes given as text specs, and answers lookups by call name
 * or path. The add methods parse a spec and store nothing when they refuse it. Fault lookups leave
 * the plan unchanged, but linkActionForCall advances a counter, so it must be called exactly once
 * per request.
 */
#include "tools/arkivo-host/AHFaultPlan.h"

#include "platform/core/OBRuntime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool AHFaultPlan::parse(const std::string& spec, std::string* key, AHFault* fault) {
    // The last '=' splits, so a key may itself contain one; a lone '=' at the start would leave an
    // empty key.
    size_t equals = spec.rfind('=');
    if (equals == std::string::npos || equals == 0) return false;
    *key = spec.substr(0, equals);
    std::string rest = spec.substr(equals + 1);
    size_t colon = rest.find(':');
    std::string number = rest.substr(0, colon);
    char* end = nullptr;
    // strtol signals overflow through errno and does not reset it on success, so an old ERANGE
    // would refuse a good number.
    errno = 0;
    // For example, 4294967286 does not fit a 32-bit int and would come out as -10 if cut.
    long status = std::strtol(number.c_str(), &end, 10);
    // A status is an int on the link: one it cannot carry is refused, never cut short.
    if (number.empty() || *end != '\0' || status == 0 || errno == ERANGE || status < INT_MIN || status > INT_MAX)
        return false;
    fault->status = int(status);
    fault->text = colon == std::string::npos ? "Injected fault " + number : rest.substr(colon + 1);
    return true;
}

bool AHFaultPlan::addCallFault(const std::string& spec) {
    std::string call;
    AHFault fault;
    if (!parse(spec, &call, &fault)) return false;
    _byCall[call] = fault;
    return true;
}

bool AHFaultPlan::addPathFault(const std::string& spec) {
    std::string path;
    AHFault fault;
    if (!parse(spec, &path, &fault)) return false;
    // "B/x=-6" thus ends up with the text "Injected fault -6 for B/x".
    if (fault.text.rfind("Injected fault", 0) == 0) fault.text += " for " + path;
    _byPath[path] = fault;
    return true;
}

bool AHFaultPlan::addProbe(const std::string& spec) {
    AHProbe probe;
    // A path that contains a colon needs its mode spelled out: "/a:b" is refused for the mode "b",
    // "/a:b:r" reads "/a:b".
    size_t colon = spec.rfind(':');
    std::string mode = colon == std::string::npos ? "r" : spec.substr(colon + 1);
    if (mode != "r" && mode != "w") return false;
    probe.devicePath = colon == std::string::npos ? spec : spec.substr(0, colon);
    probe.write = mode == "w";
    if (probe.devicePath.empty()) return false;
    _probes.push_back(probe);
    return true;
}

bool AHFaultPlan::addLinkAction(const std::string& spec, AHLinkAction action) {
    size_t equals = spec.rfind('=');
    if (equals == std::string::npos || equals == 0) return false;
    std::string number = spec.substr(equals + 1);
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(number.c_str(), &end, 10);
    // strtoull would turn "-1" into a huge count instead of failing, hence the test for the minus.
    if (number.empty() || number[0] == '-' || *end != '\0' || n == 0 || errno == ERANGE) return false;
    // Holds and cuts share this map, so a later spec for the same call replaces the earlier one.
    _linkActions[spec.substr(0, equals)] = {uint64_t(n), action};
    return true;
}

AHLinkAction AHFaultPlan::linkActionForCall(const std::string& call) {
    // Counted even when no action is set. With "X=2" the first request of X gets None, the second
    // the action, the third None again.
    uint64_t count = ++_requestCounts[call];
    auto found = _linkActions.find(call);
    if (found == _linkActions.end() || found->second.first != count) return AHLinkAction::None;
    return found->second.second;
}

std::optional<AHFault> AHFaultPlan::faultForCall(const std::string& call) const {
    auto found = _byCall.find(call);
    // The wildcard is tried only after the exact name, so a call's own fault wins.
    if (found == _byCall.end()) found = _byCall.find("*");
    if (found == _byCall.end()) return std::nullopt;
    return found->second;
}

std::optional<AHFault> AHFaultPlan::faultForPath(const std::string& path) const {
    auto found = _byPath.find(path);
    if (found == _byPath.end()) return std::nullopt;
    return found->second;
}

OB_REGISTERS(AHFaultPlan);

void AHFaultPlan::obRegister(OBRegistry& r) { r.def<AHFaultPlan, OBObject>("AHFaultPlan").factory(nullptr); }
