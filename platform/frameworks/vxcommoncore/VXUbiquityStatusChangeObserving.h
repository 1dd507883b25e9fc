#pragma once
// What a cloud status monitor tells its observers. The identities are the file manager's
// identity tokens; the old one is none when the cloud was not available before.

#include "platform/core/OBData.h"

#include <optional>

class VXUbiquityStatusChangeObserving {
public:
    virtual ~VXUbiquityStatusChangeObserving() = default;
    // "ubiquityStatusChangedToAvailableWithNewIdentity:oldIdentity:"
    virtual void ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>& newIdentity,
                                                                             const std::optional<OBData>& oldIdentity) = 0;
};
