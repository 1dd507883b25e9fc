#pragma once
// The base of the backup and restore engines: the settings context it runs
// with (the very object it was given, so plug-ins set on it later are seen), the
// debug context, the domain manager, the app manager and whether the run is
// encrypted. Subclasses read and write these; they answer their type (1 drive,
// 2 service) and mode (1 backup, 2 restore).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;
class RKAppManager;
class RKDebugContext;
class RKDomain;
class RKProperties;
class RKTallyfold;
class OBError;

class RKEngine : public OBObject {
public:
    ~RKEngine() override;

    virtual int64_t engineType() const { return 0; }
    virtual int64_t engineMode() const { return 0; }
    virtual bool isDriveEngine() const { return engineType() == 1; }
    virtual bool isServiceEngine() const { return engineType() == 2; }
    bool isRestoreEngine() const { return engineMode() == 2; }
    virtual int64_t restoreType() const { return 0; }
    // True on the drive engine's final retry.
    virtual bool shouldCommitIfPossible() const { return false; }
    // What the plug-ins ask of every engine: the backup's properties (none before they are read),
    // whether a restore brings another device's backup, and the run's usage statistics (none when
    // the engine keeps none).
    virtual RKProperties* properties() const { return nullptr; }
    virtual bool isMigrate() const { return false; }
    virtual RKTallyfold* tallyfold() const { return nullptr; }

    // The settings context and domain manager are the layers above's objects, held here as objects.
    OBObject* settingsContextObject() const noexcept { return _settingsContext.get(); }
    RKDebugContext* debugContext() const noexcept { return _debugContext.get(); }
    OBObject* domainManagerObject() const noexcept { return _domainManager.get(); }
    RKAppManager* appManager() const noexcept { return _appManager.get(); }
    void setAppManager(Ref<RKAppManager> appManager);
    // What a restore does with a record of the domain: 1 leaves it alone (a domain management keeps
    // out of backups), 0 goes on; -1 would stop the run with the error (no rule here asks it).
    int64_t restoreBehaviorForFileInDomain_error(const RKDomain* domain, Ref<OBError>* outError) const;
    // None, or code 11 for a domain without a root or a relative path that is not plain.
    Ref<OBError> validateRestoreDomain_relativePath(const RKDomain* domain, const std::string& relativePath) const;
    bool isEncrypted() const noexcept { return _encrypted; }
    void setEncrypted(bool encrypted) noexcept { _encrypted = encrypted; }

    static void obRegister(OBRegistry&);

protected:
    RKEngine();
    // initWithSettingsContext:debugContext:domainManager:
    void initWithSettingsContext_debugContext_domainManager(Ref<OBObject> settingsContext,
                                                            Ref<RKDebugContext> debugContext,
                                                            Ref<OBObject> domainManager);
    void setDomainManagerObject(Ref<OBObject> domainManager) { _domainManager = std::move(domainManager); }

private:
    Ref<OBObject> _settingsContext;
    Ref<RKDebugContext> _debugContext;
    Ref<OBObject> _domainManager;
    Ref<RKAppManager> _appManager;
    bool _encrypted = false;
};
