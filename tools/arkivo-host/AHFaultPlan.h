#pragma once
// The faults a test host answers with: a status for every request of a kind
// ("UploadFiles=-15"), or for one item wherever it appears ("B/x=-6"), which a
// many-items request reports as that item's error beside status -13; and
// device files to try opening during each transfer, to show what the device allows.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;

struct AHFault {
    int status = 0;
    std::string text;
};

struct AHProbe {
    std::string devicePath;
    bool write = false;  // try to create and write it, else to read it
};

// What the host does with the Nth request of a kind: leaves it unanswered until the device
// goes ("hold"), or drops the link there ("cut").
enum class AHLinkAction { None, Hold, Cut };

class AHFaultPlan : public OBObject {
public:
    static Ref<AHFaultPlan> make() { return adopt(new AHFaultPlan); }

    // "CALL=STATUS[:TEXT]", CALL a request's name or "*"; false when it does not parse
    // or STATUS is 0 or no int.
    bool addCallFault(const std::string& spec);
    // "PATH=STATUS[:TEXT]".
    bool addPathFault(const std::string& spec);
    // "PATH[:r|w]".
    bool addProbe(const std::string& spec);

    // "CALL=N" with N a count from 1.
    bool addHold(const std::string& spec) { return addLinkAction(spec, AHLinkAction::Hold); }
    bool addCut(const std::string& spec) { return addLinkAction(spec, AHLinkAction::Cut); }
    // Counts the request of its kind and answers what to do with it.
    AHLinkAction linkActionForCall(const std::string& call);
    // The free bytes the drive reports instead of its own.
    void setFreeSpace(uint64_t bytes) { _freeSpace = bytes; }
    const std::optional<uint64_t>& freeSpace() const noexcept { return _freeSpace; }

    std::optional<AHFault> faultForCall(const std::string& call) const;
    std::optional<AHFault> faultForPath(const std::string& path) const;
    const std::vector<AHProbe>& probes() const noexcept { return _probes; }

    static void obRegister(OBRegistry&);

private:
    AHFaultPlan() = default;
    static bool parse(const std::string& spec, std::string* key, AHFault* fault);
    bool addLinkAction(const std::string& spec, AHLinkAction action);

    std::map<std::string, AHFault> _byCall;
    std::map<std::string, AHFault> _byPath;
    std::vector<AHProbe> _probes;
    std::map<std::string, std::pair<uint64_t, AHLinkAction>> _linkActions;  // call → (N, action)
    std::map<std::string, uint64_t> _requestCounts;
    std::optional<uint64_t> _freeSpace;
};
