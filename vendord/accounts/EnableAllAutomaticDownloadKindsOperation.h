#pragma once
// Switches on every media kind the store's bag allows for automatic downloads,
// unless the account has some switched on already (then those are kept and
// nothing goes to the store). A bag that does not load, or allows nothing, is
// a successful no-op. The kinds set are committed to the store download queue.

#include "platform/frameworks/storefw/VIOperation.h"

#include <set>
#include <string>

class OBRegistry;

class EnableAllAutomaticDownloadKindsOperation : public VIOperation {
public:
    static Ref<EnableAllAutomaticDownloadKindsOperation> make() { return adopt(new EnableAllAutomaticDownloadKindsOperation()); }
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    EnableAllAutomaticDownloadKindsOperation() = default;
    // The store download queue's set-kinds operation, by name; its success.
    bool setAutomaticDownloadKinds(const std::set<std::string>& kinds, Ref<OBError>* outError);
    static void commitAutomaticDownloadKinds(const std::set<std::string>& kinds);
};
