#pragma once
// The error codes every data source reports under "kFLLibraryDataSourceDomain".

#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

#include <cstdint>
#include <string_view>

inline constexpr int64_t kFLLibraryDataSourceErrorAbstractMethodError = -1001;
inline constexpr int64_t kFLLibraryDataSourceCompoundError = -3000;
inline constexpr int64_t kFLLibraryDataSourceErrorInvalidAssetError = -4000;
inline constexpr int64_t kFLLibraryDataSourceErrorAssetIDNotInCacheError = -4001;
// Our own: the store account could not be made the primary, signed-in one to fetch a purchase.
inline constexpr int64_t kFLLibraryDataSourceErrorStoreAccountUnavailableError = -4002;
inline constexpr int64_t kFLLibraryDataSourceErrorMissingCoverPath = -5000;
inline constexpr int64_t kFLLibraryDataSourceErrorMissingMelodexMetadata = -5001;
inline constexpr int64_t kFLLibraryDataSourceErrorMissingPath = -5002;
inline constexpr int64_t kFLLibraryDataSourceErrorMissingUbiquityMetadata = -5003;
inline constexpr int64_t kFLLibraryDataSourceErrorExtractionError = -5004;

// An error of the sources' domain with a description.
Ref<OBError> FLLibraryDataSourceError(int64_t code, std::string_view description);
