#pragma once
// The device's application workspace and installer: installs packages and
// placeholders into application records, removes, offloads and restores
// them, enumerates them, and tells observers in every program of the root
// what happened (through the workspace's event journal).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBError;
class OBRegistry;
class OBURL;
class PSApplicationProxy;
class PSInstallProgress;

inline constexpr std::string_view PSApplicationWorkspaceErrorDomain = "PSApplicationWorkspaceErrorDomain";
// The installer's error name in a failure's user info.
inline constexpr std::string_view PSApplicationWorkspaceErrorNameKey = "Error";
// Posted system-wide after an event is added to the workspace's journal.
inline constexpr std::string_view PSApplicationWorkspaceEventsNotification = "com.orivane.Appregistry.workspaceEvents";

// Install options.
inline constexpr std::string_view PSInstallOptionInstallType = "PSInstallOptionInstallType";  // a number, default 1
inline constexpr std::string_view PSInstallOptionPackageType = "PSInstallOptionPackageType";
inline constexpr std::string_view PSInstallPackageTypeCustomer = "PSInstallPackageTypeCustomer";      // a zip file
inline constexpr std::string_view PSInstallPackageTypePlaceholder = "PSInstallPackageTypePlaceholder";  // a folder
// The item metadata (a dictionary, or a property list's bytes), kept as "MelodexMetadata.plist".
inline constexpr std::string_view PSInstallOptionMetadata = "PSInstallOptionMetadata";
// When given, the bundle identifier the package must carry.
inline constexpr std::string_view PSInstallOptionBundleIdentifier = "OBBundleIdentifier";
// The store's values (a dictionary of PSApplicationProxy's store keys).
inline constexpr std::string_view PSInstallOptionStoreValues = "PSInstallOptionStoreValues";
// A placeholder install that brings the icon (its thumbnail): observers hear an icon update.
inline constexpr std::string_view PSInstallOptionUpdatePlaceholderIcon = "PSInstallOptionUpdatePlaceholderIcon";
// Artwork, periodicals artwork and map data (bytes), kept as files of the bundle container.
inline constexpr std::string_view PSInstallOptionArtworkData = "PSInstallOptionArtworkData";
inline constexpr std::string_view PSInstallOptionKiosklyArtworkData = "PSInstallOptionKiosklyArtworkData";
inline constexpr std::string_view PSInstallOptionGeoJSONData = "PSInstallOptionGeoJSONData";
// Taken and kept in the record: nothing here shows the user a notice of an install.
inline constexpr std::string_view PSInstallOptionSuppressNotification = "PSInstallOptionSuppressNotification";
// Uninstall: remove only a placeholder, never an installed application.
inline constexpr std::string_view PSUninstallOptionParallelPlaceholder = "PSUninstallOptionParallelPlaceholder";
// Downgrade to a placeholder: the metadata kept for the offloaded application.
inline constexpr std::string_view PSDowngradeOptionMetadata = "PSDowngradeOptionMetadata";

inline constexpr std::string_view PSApplicationMetadataFileName = "MelodexMetadata.plist";

// Bundle types of an enumeration.
enum PSApplicationBundleType : int64_t {
    PSApplicationBundleTypeAll = 0,        // placeholders too
    PSApplicationBundleTypeInstalled = 1,  // installed applications only
};

// The events of the journal, each told to observers by its message.
inline constexpr std::string_view PSApplicationWorkspaceEventStarted = "Started";
inline constexpr std::string_view PSApplicationWorkspaceEventChanged = "Changed";
inline constexpr std::string_view PSApplicationWorkspaceEventIconUpdated = "IconUpdated";
inline constexpr std::string_view PSApplicationWorkspaceEventInstalled = "Installed";
inline constexpr std::string_view PSApplicationWorkspaceEventUninstalled = "Uninstalled";
inline constexpr std::string_view PSApplicationWorkspaceEventPaused = "Paused";
inline constexpr std::string_view PSApplicationWorkspaceEventResumed = "Resumed";
inline constexpr std::string_view PSApplicationWorkspaceEventCancelled = "Cancelled";
inline constexpr std::string_view PSApplicationWorkspaceEventPrioritized = "Prioritized";

enum PSApplicationWorkspaceError : int64_t {
    PSApplicationWorkspaceErrorBadPackage = 1,     // not a readable package
    PSApplicationWorkspaceErrorUnsafePackage = 2,  // an entry that leaves the bundle, a link, a size bomb
    PSApplicationWorkspaceErrorBadBundle = 3,      // no bundle, no Info.plist, a key missing or not plain
    PSApplicationWorkspaceErrorMismatch = 4,       // not the bundle identifier asked for
    PSApplicationWorkspaceErrorWriteFailed = 5,
    PSApplicationWorkspaceErrorNoSuchApplication = 6,
};

class PSApplicationWorkspace : public OBObject {
public:
    static PSApplicationWorkspace* defaultWorkspace();

    // "installApplication:withOptions:error:": a package (a zip of "Payload/<Name>.app") or, with
    // the placeholder package type, a placeholder bundle folder, at a host path.
    bool installApplication_withOptions_error(const std::string& path, const OBDictionary& options,
                                              Ref<OBError>* outError);
    bool uninstallApplication_withOptions(const std::string& bundleIdentifier, const OBDictionary& options);
    // Offloads an installed application: its code goes, a placeholder of install type 7 with the
    // metadata stays, and its data container is kept.
    bool downgradeApplicationToPlaceholder_withOptions_error(const std::string& bundleIdentifier,
                                                             const OBDictionary& options, Ref<OBError>* outError);
    bool restoreSystemApplication(const std::string& bundleIdentifier);
    // Removes a system application from the home screen, keeping its record to restore it.
    bool removeSystemApplication(const std::string& bundleIdentifier);
    // The block answers false to stop.
    void enumerateBundlesOfType_block(int64_t type, const std::function<bool(PSApplicationProxy*)>& block);
    std::vector<Ref<PSApplicationProxy>> allApplications();

    Ref<PSInstallProgress> installProgressForApplication_withPhase(PSApplicationProxy* proxy, int64_t phase);
    // Ends a phase: a finished progress goes from the record, a failed one marks the placeholder failed.
    bool installPhaseFinishedForProgress(PSInstallProgress* progress);

    // The user's taps on an install's icon: false without an install in progress.
    bool pauseInstallForApplication(const std::string& bundleIdentifier);
    bool resumeInstallForApplication(const std::string& bundleIdentifier);
    bool cancelInstallForApplication(const std::string& bundleIdentifier);
    bool prioritizeInstallForApplication(const std::string& bundleIdentifier);

    // "openSensitiveURL:withOptions:error:": the system's own pages (the storage settings). There are
    // no settings screens here: each address opened is logged and appended to
    // "/var/mobile/Library/Logs/OpenedURLs.log" (time, address), where tests and people read it.
    bool openSensitiveURL_withOptions_error(const OBURL* url, const OBDictionary& options, Ref<OBError>* error);
    // The addresses opened on this device, oldest first.
    static std::vector<std::string> openedURLs();

    // Badges on the home screen: a string or a number, null to clear.
    bool setBadgeValue_forBundleIdentifier(const OBValue& value, const std::string& bundleIdentifier);
    OBValue badgeValueForBundleIdentifier(const std::string& bundleIdentifier);

    // Observers (PSApplicationWorkspaceObserver) are held weakly and hear every program's events
    // on the workspace's observer queue.
    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);
    // Adds an event of the kind for the application to the journal.
    void noteEvent(std::string_view kind, const std::string& bundleIdentifier);

    static void obRegister(OBRegistry&);

private:
    PSApplicationWorkspace() = default;
    void deliver(const OBDictionary& event);
    bool noteTap(const std::string& bundleIdentifier, std::string_view kind, const OBValue& paused);

    std::mutex _lock;
    std::vector<Weak<OBObject>> _observers;
    Ref<OBDispatchQueue> _observerQueue;
    std::shared_ptr<void> _observation;
};
