#pragma once
// The settings one backup or restore run is made with; everything that takes
// part in the run reads them here rather than from globals. The base of the
// drive settings context.

#include "arkivo/engine/RKSetterling.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;


class RKSettingsContext : public OBObject {
public:
    // A new context of exactly this class.
    static Ref<RKSettingsContext> defaultSettingsContext();

    // A new object of the receiver's class, made as a new one is, given the shared
    // application-installation wrapper, a copy of the domain table, the restore folders,
    // the safe-harbour expiration and shouldPreserveSettings; never the plug-ins or the
    // stored shouldRestoreSystemFiles flag.
    virtual Ref<RKSettingsContext> copy() const;
    // Writes the context to the log when a run starts; the base has nothing to say.
    virtual void log() const {}

    // The application-installation wrapper over the safe-harbour folder, made with the context;
    // shared by copies. The framework finds it by name.
    const Ref<RKSetterling>& setterling() const noexcept { return _setterling; }
    void setSetterling(Ref<RKSetterling> setterling);
    // Domain name → domain object; the framework's system domains at first.
    const OBDictionary& domainsByName() const noexcept { return _domainsByName; }
    OBDictionary& mutableDomainsByName() noexcept { return _domainsByName; }
    void setDomainsByName(OBDictionary domains) { _domainsByName = std::move(domains); }
    const std::optional<std::string>& restoreDir() const noexcept { return _restoreDir; }
    void setRestoreDir(std::optional<std::string> dir) { _restoreDir = std::move(dir); }
    const std::optional<std::string>& incompleteRestoreDir() const noexcept { return _incompleteRestoreDir; }
    void setIncompleteRestoreDir(std::optional<std::string> dir) { _incompleteRestoreDir = std::move(dir); }
    double safeHarborExpiration() const noexcept { return _safeHarborExpiration; }
    void setSafeHarborExpiration(double seconds) { _safeHarborExpiration = seconds; }
    bool shouldPreserveSettings() const noexcept { return _shouldPreserveSettings; }
    void setShouldPreserveSettings(bool preserve) { _shouldPreserveSettings = preserve; }
    // Ask the object, never the field: the drive context answers from its options.
    virtual bool shouldRestoreSystemFiles() const { return _shouldRestoreSystemFiles; }
    void setShouldRestoreSystemFiles(bool restore) { _shouldRestoreSystemFiles = restore; }
    // The plug-ins the engines call at each phase (objects in the values).
    const OBArray& plugins() const noexcept { return _plugins; }
    void setPlugins(OBArray plugins) { _plugins = std::move(plugins); }

    static void obRegister(OBRegistry&);

protected:
    RKSettingsContext();
    static constexpr double DefaultSafeHarborExpiration = 2592000;  // 30 days

private:
    Ref<RKSetterling> _setterling;
    OBDictionary _domainsByName;
    std::optional<std::string> _restoreDir;
    std::optional<std::string> _incompleteRestoreDir;
    double _safeHarborExpiration = DefaultSafeHarborExpiration;
    bool _shouldPreserveSettings = false;
    bool _shouldRestoreSystemFiles = false;
    OBArray _plugins;
};
