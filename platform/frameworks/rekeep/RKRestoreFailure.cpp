/*
 * Builds records of items that a restore failed to bring back, and converts their errors to and
 * from a small archive. archivedError flattens an OBError into a dictionary of three plain fields,
 * and errorWithArchive rebuilds an error from them. Both work on their arguments alone, so neither
 * needs a failure object. The field names must match on the two sides.
 */
#include "platform/frameworks/rekeep/RKRestoreFailure.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RKRestoreFailure);

Ref<RKRestoreFailure> RKRestoreFailure::make() { return adopt(new RKRestoreFailure()); }

Ref<RKRestoreFailure> RKRestoreFailure::failureWithIdentifier_dataclass_assetType_displayName_icon_error(
    std::optional<std::string> identifier, std::optional<std::string> dataclass, std::optional<std::string> assetType,
    std::optional<std::string> displayName, std::optional<OBData> icon, Ref<OBError> error) {
    Ref<RKRestoreFailure> failure = make();
    // The arguments arrive by value and are moved on into the new object; absent ones stay
    // nullopt, and a null error stays null.
    failure->_identifier = std::move(identifier);
    failure->_dataclass = std::move(dataclass);
    failure->_assetType = std::move(assetType);
    failure->_displayName = std::move(displayName);
    failure->_icon = std::move(icon);
    failure->_error = std::move(error);
    return failure;
}

std::optional<OBData> RKRestoreFailure::archivedError(const OBError* error) {
    if (!error) return std::nullopt;
    OBDictionary fields{{"domain", OBValue(error->domain())},
                        {"code", OBValue(error->code())},
                        {"description", OBValue(error->localizedDescription())}};
    // A null error out-parameter drops the reason for a failed archive, so callers see just the
    // optional result.
    return OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(std::move(fields)), true, nullptr);
}

Ref<OBError> RKRestoreFailure::errorWithArchive(const OBData& archive) {
    OBValue fields = OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(archive, nullptr);
    // The domain is the one required field: data that does not unarchive to a dictionary with a
    // string domain gives null instead of a half-filled error.
    if (!fields.isDictionary() || !fields["domain"].isString()) return nullptr;
    return OBError::make(fields["domain"].string(), fields["code"].longLongValue(),
                         OBDictionary{{std::string(OBLocalizedDescriptionKey), OBValue(fields["description"].stringValue())}});
}

std::string RKRestoreFailure::description() const {
    // Absent parts print as empty text, so a failure with only the identifier "x" reads
    // "<RKRestoreFailure: //x >".
    return obStringWithFormat("<RKRestoreFailure: %@/%@/%@ %@>", _dataclass.value_or(""), _assetType.value_or(""),
                              _identifier.value_or(""), _displayName.value_or(""));
}

void RKRestoreFailure::obRegister(OBRegistry& r) { r.def<RKRestoreFailure, OBObject>("RKRestoreFailure"); }
