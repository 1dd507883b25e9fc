#pragma once
// What the upgrade manager tells the host that started it. Both messages are
// optional: register the ones you implement.

#include "platform/core/OBValue.h"

#include <vector>

class OBURL;
class UXApplication;
class VXUpgradeManager;

class VXUpgradeManagerDelegate {
public:
    virtual ~VXUpgradeManagerDelegate() = default;
    // "upgradeManager:application:didFinishLaunchingWithOptions:": the upgrade is over.
    virtual void upgradeManager_application_didFinishLaunchingWithOptions(VXUpgradeManager*, UXApplication*,
                                                                          const OBDictionary&) {}
    // "upgradeManager:openUrls:": the URLs that came during the upgrade, in order.
    virtual void upgradeManager_openUrls(VXUpgradeManager*, const std::vector<Ref<OBURL>>&) {}
};
