#pragma once
// Keeps managed books out of a backup when device management does not allow
// them to be backed up. In no plug-in list: no engine calls it.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

#include <string>

class RKDomain;

class RKBooksPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKBooksPlugin> make() { return adopt(new RKBooksPlugin); }

    Ref<OBError> startingBackupWithEngine(RKEngine* engine) override;

    // The path relative to the domain's root: a relative path standardised, an absolute one
    // without the root (which it must begin with).
    static std::string _standardizePath_fromDomain(const std::string& path, const RKDomain* domain);

    static void obRegister(OBRegistry&);

private:
    RKBooksPlugin() = default;
    void _populatePathsForEngine_domainName(RKEngine* engine, const std::string& domainName);
};
