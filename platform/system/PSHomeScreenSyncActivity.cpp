#include "platform/system/PSHomeScreenSyncActivity.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"

namespace {
constexpr std::string_view kCallsKey = "Calls";
}

std::string PSHomeScreenSyncActivity::storePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/HomeScreen/SyncActivity.plist");
}

bool PSHomeScreenSyncActivity::setShowsSyncActivity(bool shows, int64_t timeout) {
    return PSLockedPropertyList::update(storePath(), [&](OBDictionary& state) {
        OBArray calls = state[kCallsKey].isArray() ? state[kCallsKey].array() : OBArray();
        calls.push_back(OBValue(OBDictionary{
            {"Shows", OBValue(shows)}, {"Timeout", OBValue(timeout)}, {"Date", OBValue(OBDate::now())}}));
        if (calls.size() > kMaximumCalls) calls.erase(calls.begin(), calls.end() - kMaximumCalls);
        state.set(std::string(kCallsKey), OBValue(std::move(calls)));
        return true;
    });
}

bool PSHomeScreenSyncActivity::showsSyncActivity() {
    OBArray all = calls();
    return !all.empty() && all.back()["Shows"].boolValue();
}

OBArray PSHomeScreenSyncActivity::calls() {
    OBValue calls = PSLockedPropertyList::read(storePath())[kCallsKey];
    return calls.isArray() ? calls.array() : OBArray();
}

OB_REGISTERS(PSHomeScreenSyncActivity);

void PSHomeScreenSyncActivity::obRegister(OBRegistry& r) {
    r.def<PSHomeScreenSyncActivity, OBObject>("PSHomeScreenSyncActivity").factory(nullptr);
}
