#pragma once
// The installation service's calls that a backup and a restore make: safe
// harbours (the data container of an application that is not installed, kept
// with its identifier, content class, original path and date in the folder
// "/var/mobile/Library/SafeHarbor" — the backup framework's safe-harbour
// folder), and the processing of a restored container, which checks it and
// gives it to the mobile user. Installing an application whose harbour is kept
// takes the harbour as its data container. Identifiers come from backups: only
// plain ones are taken, so the paths made from them stay in their folders.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSSafeHarborDirectory = "/var/mobile/Library/SafeHarbor";

class PSSetterling : public OBObject {
public:
    // Every harbour: {"Identifier", "ContentClass", "Path" (where it is kept), "OriginalPath", "Date"}.
    static OBArray SetterlingCopySafeHarbors(const OBDictionary& options);
    // Moves the container at the device path into a harbour of the identifier. False for a bad
    // identifier or path, a path that is no folder, or a harbour of that identifier and class.
    static bool SetterlingRegisterSafeHarborForContainerType(std::string_view devicePath, std::string_view identifier,
                                                             int64_t contentClass, const OBDictionary& options);
    static bool SetterlingRemoveSafeHarborForContainerType(std::string_view identifier, int64_t contentClass,
                                                           const OBDictionary& options);
    // Checks the restored container of the identifier (a folder, reached without links) and gives
    // everything in it to the mobile user; the reply has run when this returns.
    static bool SetterlingProcessRestoredContainerWithIdentifierOfType(
        std::string_view identifier, int64_t contentClass, const OBDictionary& options,
        const std::function<void(const OBDictionary&)>& reply);
    // For the installer: moves the application-data harbour of the identifier to the device path
    // and forgets it. False when there is none.
    static bool takeSafeHarborForIdentifier_toPath(std::string_view identifier, std::string_view devicePath);

    static void obRegister(OBRegistry&);

private:
    PSSetterling() = default;
};
