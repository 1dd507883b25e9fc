#pragma once
// For the plug-ins' tests: an engine that answers what a plug-in asks of it (its type
// and mode, the backup's properties, whether it migrates, its usage statistics) as the
// test sets it, over a drive settings context and the system domains.

#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/files/RKDomainManager.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKTallyfold.h"

class RKPluginTestEngine : public RKEngine {
public:
    static Ref<RKPluginTestEngine> make(int64_t type, int64_t mode) { return adopt(new RKPluginTestEngine(type, mode)); }

    int64_t engineType() const override { return _type; }
    int64_t engineMode() const override { return _mode; }
    RKProperties* properties() const override { return _properties.get(); }
    bool isMigrate() const override { return _migrate; }
    RKTallyfold* tallyfold() const override { return _tallyfold.get(); }

    RKDriveSettingsContext* context() const { return _context.get(); }
    void setMigrate(bool migrate) { _migrate = migrate; }
    void setTallyfold(Ref<RKTallyfold> tallyfold) { _tallyfold = std::move(tallyfold); }

protected:
    RKPluginTestEngine(int64_t type, int64_t mode) : _type(type), _mode(mode) {
        _context = RKDriveSettingsContext::defaultSettingsContext();
        initWithSettingsContext_debugContext_domainManager(_context, RKDebugContext::make(),
                                                           RKDomainManager::make(RKDomain::systemDomains()));
    }

private:
    int64_t _type = 1;
    int64_t _mode = 1;
    bool _migrate = false;
    Ref<RKDriveSettingsContext> _context;
    Ref<RKProperties> _properties = RKProperties::properties();
    Ref<RKTallyfold> _tallyfold;
};
