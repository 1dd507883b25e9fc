#pragma once
// Offloads one installed application (message 168): the platform removes its
// code and keeps a placeholder of install type 7 whose metadata is the store's
// record of it, so it can be downloaded again.

#include "platform/frameworks/storefw/VIOperation.h"

#include <string>

class OBRegistry;

class DemoteApplicationOperation : public VIOperation {
public:
    static Ref<DemoteApplicationOperation> initWithBundleIdentifier(std::string bundleID);
    const std::string& bundleIdentifier() const noexcept { return _bundleID; }
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DemoteApplicationOperation() = default;
    std::string _bundleID;
};
