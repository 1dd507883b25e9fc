/*
 * Declares to the runtime the protocols that data sources adopt, with the signatures of the
 * messages they must or may answer.
 */
#include "FLLibraryDataSourceProtocol.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLLibraryDataSourceProtocols);

void obRegisterFLLibraryDataSourceProtocols(OBRegistry& r) {
    r.protocol("FLLibraryDataSource")
        .required<std::string()>("identifier")
        .required<int64_t()>("rank")
        .required<bool()>("isEnabled")
        .optional<uint64_t()>("propagateDataProperties")
        .optional<bool()>("propagateNilAssetID");
    r.protocol("FLAssetMetadataProvider").required<std::vector<std::string>()>("storeIDsForThinnedBooks");
    r.protocol("FLRespondsToManagedBooksChange").required<void()>("managedBooksDidChange");
    r.protocol("FLMaintainsFetchDigest").required<void()>("updateFetchDigest");
    // Registered by name alone: the runtime can tell who adopts it but knows no message of it.
    r.protocol("FLManagesEphemeralAssets");
}
