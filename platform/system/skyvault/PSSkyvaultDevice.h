#pragma once
// One device's view of the Skyvault cloud: where its containers lie under the device
// root, which account it is signed in to, which apps opted out, and where that account's
// share of the cloud folder is. The cloud is a folder that several device roots share;
// two roots signed in to one account are two devices of it.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// The container identifiers of the app's two containers.
inline constexpr std::string_view PSSkyvaultBooksContainerIdentifier = "com.orivane.folians.books";
inline constexpr std::string_view PSSkyvaultCourseContainerIdentifier = "com.orivane.folians.course";

// Settings of an account in the cloud (its "Account.plist").
inline constexpr std::string_view PSSkyvaultFreeBytesKey = "FreeBytes";
inline constexpr std::string_view PSSkyvaultLargestPlanKey = "LargestPlan";
inline constexpr std::string_view PSSkyvaultFailNextUploadKey = "FailNextUpload";
inline constexpr std::string_view PSSkyvaultPaceKey = "Pace";
inline constexpr std::string_view PSSkyvaultOfferKey = "Offer";
inline constexpr std::string_view PSSkyvaultSheetKey = "Sheet";
inline constexpr std::string_view PSSkyvaultOptOutKey = "OptOut";

class PSSkyvaultDevice : public OBObject {
public:
    // The device of the current root and $VYN_SKYVAULT (default: "skyvault" beside the root).
    static Ref<PSSkyvaultDevice> defaultDevice();
    static Ref<PSSkyvaultDevice> make(std::string root, std::string cloud);
    // "books" and "course" name the app's containers; anything else is taken as an identifier.
    static std::string containerIdentifierForName(std::string_view name);
    // A name that came from outside (another device, a placeholder, a catalogue): one plain
    // path component, not hidden, not too long.
    static bool isSafeItemName(std::string_view name);

    const std::string& root() const noexcept { return _root; }
    const std::string& cloud() const noexcept { return _cloud; }

    // The account signed in on this device; none when signed out.
    std::optional<std::string> account() const;
    bool setAccount(const std::optional<std::string>& account);

    // Apps of this device that turned cloud documents off.
    bool isApplicationOptedOut(std::string_view bundleIdentifier) const;
    bool setApplicationOptedOut(std::string_view bundleIdentifier, bool optedOut);
    // The calling program's bundle identifier (the main bundle's unless set).
    std::string applicationIdentifier() const;
    void setApplicationIdentifier(std::string identifier) { _applicationIdentifier = std::move(identifier); }

    // A token of the account for this app: none when signed out or opted out.
    std::optional<OBData> identityToken() const;

    // The container's folder on this device and its documents folder (made on demand).
    std::string containerPath(std::string_view identifier) const;
    std::string documentsPath(std::string_view identifier) const;
    // The device's sync records of a container.
    std::string statePath(std::string_view identifier) const;
    // Thumbnails of local items, beside the documents.
    std::string thumbnailPath(std::string_view identifier, std::string_view name) const;
    // The identifiers of the containers that exist on this device.
    std::vector<std::string> containerIdentifiers() const;

    // The signed-in account's folder in the cloud, its settings and a container's folder.
    std::optional<std::string> accountCloudPath() const;
    OBDictionary accountSettings() const;
    bool updateAccountSettings(const OBDictionary& changes) const;
    std::optional<std::string> cloudContainerPath(std::string_view identifier) const;
    // The account's free bytes (5 GB until the account says otherwise) and whether its plan
    // is the largest; none when signed out.
    std::optional<int64_t> freeBytes() const;
    bool isOnLargestPlan() const;
    static constexpr int64_t kDefaultFreeBytes = 5'000'000'000;

    // For a URL path inside one of this device's containers: the identifier and the item name.
    bool locateItem(std::string_view path, std::string* identifier, std::string* name) const;

    static void obRegister(OBRegistry&);

private:
    PSSkyvaultDevice(std::string root, std::string cloud) : _root(std::move(root)), _cloud(std::move(cloud)) {}
    std::string libraryPath(std::string_view leaf) const;

    std::string _root;
    std::string _cloud;
    std::string _applicationIdentifier;
};
