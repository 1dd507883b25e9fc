#pragma once
// One metrics event of the paired wrist device, as its event store keeps it:
// the dictionary a wrist-device program handed over, which is also the form the
// finance servers take, and the account it is about ("dsid").

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>

class OBRegistry;

class VSBandletMetricsEvent : public OBObject {
public:
    static Ref<VSBandletMetricsEvent> initWithPersistentID_dictionary(int64_t pid, OBDictionary dictionary);

    int64_t persistentID() const noexcept { return _pid; }
    const OBDictionary& financeDictionary() const noexcept { return _dictionary; }
    // The "dsid" as a number (a number or its digits); none without one.
    std::optional<int64_t> userDSID() const;

    static void obRegister(OBRegistry&);

private:
    VSBandletMetricsEvent(int64_t pid, OBDictionary dictionary) : _pid(pid), _dictionary(std::move(dictionary)) {}
    int64_t _pid;
    OBDictionary _dictionary;
};
