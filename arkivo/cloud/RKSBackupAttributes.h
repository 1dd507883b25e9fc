/*
 * Stores the strings in one array indexed by an enum and generates the named accessors over it, so
 * the record operations can loop over the fields instead of naming them.
 */
#pragma once
// The device that a cloud backup belongs to: seven strings, each present while it
// holds a value.

#include "arkivo/cloud/RKSProtoSupport.h"
#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <array>
#include <optional>
#include <string>

class OBRegistry;

class RKSBackupAttributes : public OBProtoRecord {
public:
    // The order is part of the wire form, since a value plus one is the field number: SerialNumber
    // is 2 and travels as field 3. A new field goes just before FieldCount, with its name at the
    // same place in FieldNames.
    enum Field : size_t {
        DeviceClass,
        ProductType,
        SerialNumber,
        DeviceColor,
        HardwareModel,
        MarketingName,
        DeviceEnclosureColor,
        FieldCount
    };

    static Ref<RKSBackupAttributes> make();

// Passing std::nullopt to a setter makes that field absent again.
#define RKS_BACKUP_ATTRIBUTE(name, Name)                                                           \
    const std::optional<std::string>& name() const noexcept { return _strings[Name]; }             \
    void set##Name(std::optional<std::string> value) { _strings[Name] = std::move(value); }        \
    bool has##Name() const noexcept { return _strings[Name].has_value(); }
    RKS_BACKUP_ATTRIBUTE(deviceClass, DeviceClass)
    RKS_BACKUP_ATTRIBUTE(productType, ProductType)
    RKS_BACKUP_ATTRIBUTE(serialNumber, SerialNumber)
    RKS_BACKUP_ATTRIBUTE(deviceColor, DeviceColor)
    RKS_BACKUP_ATTRIBUTE(hardwareModel, HardwareModel)
    RKS_BACKUP_ATTRIBUTE(marketingName, MarketingName)
    RKS_BACKUP_ATTRIBUTE(deviceEnclosureColor, DeviceEnclosureColor)
#undef RKS_BACKUP_ATTRIBUTE

    RKS_PROTO_RECORD_OPERATIONS(RKSBackupAttributes);

    std::array<std::optional<std::string>, FieldCount> _strings;
};
