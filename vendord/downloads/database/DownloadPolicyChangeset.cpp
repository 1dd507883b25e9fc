/*
 * Builds and copies the changeset value. The identifiers are fixed when it is made, while the
 * other fields start at their defaults and are filled in through setters.
 */
#include "vendord/downloads/database/DownloadPolicyChangeset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DownloadPolicyChangeset);

Ref<DownloadPolicyChangeset> DownloadPolicyChangeset::initWithPolicyIdentifiers(std::set<int64_t> identifiers) {
    Ref<DownloadPolicyChangeset> changeset = adopt(new DownloadPolicyChangeset());
    changeset->_policyIdentifiers = std::move(identifiers);
    return changeset;
}

Ref<DownloadPolicyChangeset> DownloadPolicyChangeset::copy() const {
    // Goes through the factory, so the changeset type and network type of the copy start at 0
    // whatever the source holds.
    Ref<DownloadPolicyChangeset> other = initWithPolicyIdentifiers(_policyIdentifiers);
    other->_stoppedDownloadProperties = _stoppedDownloadProperties;
    return other;
}

void DownloadPolicyChangeset::obRegister(OBRegistry& r) {
    r.def<DownloadPolicyChangeset, OBObject>("DownloadPolicyChangeset")
        .exposed("changesetType", &DownloadPolicyChangeset::changesetType)
        .exposed("networkType", &DownloadPolicyChangeset::networkType);
}
