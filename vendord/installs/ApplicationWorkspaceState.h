#pragma once
// The workspace steps owed to applications, one record per bundle in the
// downloads database: written when an app download is imported (its
// placeholder must be installed), fails (marked failed) or is cancelled
// (removed). The daemon's next start replays each record once, so a step a
// crash interrupted is made again and a step that keeps failing is given up.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

class ApplicationWorkspaceState : public VSSQLiteEntityOf<ApplicationWorkspaceState> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static std::string_view databaseTable() { return "application_workspace_state"; }

    static bool incompleteNotificationForInstallingDownload_bundleIdentifier(int64_t downloadID, const std::string& bundleID);
    static bool incompleteNotificationForFailedDownload_bundleIdentifier(int64_t downloadID, const std::string& bundleID);
    static bool incompleteNotificationForCanceledDownload_bundleIdentifier(int64_t downloadID, const std::string& bundleID);
    // The owed step was carried out: the bundle's record of that phase goes.
    static bool completeNotificationForInstallingBundleIdentifier(const std::string& bundleID);
    static bool completeNotificationForFailedBundleIdentifier(const std::string& bundleID);
    static bool completeNotificationForCanceledBundleIdentifier(const std::string& bundleID);
    // A record that has used up its retry.
    static bool deleteIncompleteNotification_forBundleIdentifier(std::string_view phase, const std::string& bundleID);

    // Whole seconds since 2001-01-01 on the dispatch clock, as the rows keep them.
    static int32_t now();

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<ApplicationWorkspaceState>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
    static bool _incompleteNotification_forDownload_bundleIdentifier(std::string_view phase, int64_t downloadID, const std::string& bundleID);
    static bool _completeNotification_bundleIdentifier(std::string_view phase, const std::string& bundleID);
};
