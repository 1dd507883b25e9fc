#pragma once
// An item a restore could not bring back: its identifier within its data class and
// asset type, the name and icon to show, and the error, if one was given.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBError;
class OBRegistry;

class RKRestoreFailure : public OBObject {
public:
    static Ref<RKRestoreFailure> make();
    static Ref<RKRestoreFailure> failureWithIdentifier_dataclass_assetType_displayName_icon_error(
        std::optional<std::string> identifier, std::optional<std::string> dataclass, std::optional<std::string> assetType,
        std::optional<std::string> displayName, std::optional<OBData> icon, Ref<OBError> error);

    const std::optional<std::string>& identifier() const noexcept { return _identifier; }
    const std::optional<std::string>& dataclass() const noexcept { return _dataclass; }
    const std::optional<std::string>& assetType() const noexcept { return _assetType; }
    const std::optional<std::string>& displayName() const noexcept { return _displayName; }
    const std::optional<OBData>& icon() const noexcept { return _icon; }
    OBError* error() const noexcept { return _error.get(); }

    // The error as a keyed archive of its domain, code and message (errors are not archived whole), and back.
    static std::optional<OBData> archivedError(const OBError* error);
    static Ref<OBError> errorWithArchive(const OBData& archive);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKRestoreFailure() = default;
    std::optional<std::string> _identifier, _dataclass, _assetType, _displayName;
    std::optional<OBData> _icon;
    Ref<OBError> _error;
};
