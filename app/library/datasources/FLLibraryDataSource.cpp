/*
 * Gives the base answers of a source. The cover, delete and look-up requests complete at once, on
 * the caller's thread, with the abstract-method error, while the full fetch throws. Setting up
 * from a descriptor stores the identifier and then moves the state to 1. The identifier is read
 * and replaced under its own mutex, so both sides work with whole strings.
 */
#include "FLLibraryDataSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

OB_REGISTERS(FLLibraryDataSource);

Ref<OBError> FLLibraryDataSourceError(int64_t code, std::string_view description) {
    return OBError::make(std::string(kFLLibraryDataSourceDomain), code, description);
}

namespace {

// Shared by the completion-based fallbacks below; the code -1001 lets a caller tell a request that
// is not offered from one that was tried and failed.
Ref<OBError> abstractMethodError() {
    return FLLibraryDataSourceError(kFLLibraryDataSourceErrorAbstractMethodError, "The source does not implement this");
}

}  // namespace

Ref<FLLibraryDataSource> FLLibraryDataSource::make() { return adopt(new FLLibraryDataSource()); }

void FLLibraryDataSource::initWithPlugInInstanceDescriptor(const OBDictionary& descriptor) {
    setIdentifier(VXPlugIn::identifierFromDescriptor(descriptor));
    setState(1);
}

std::string FLLibraryDataSource::identifier() {
    // The returned copy is made before the guard lets go, so a later setIdentifier() does not
    // reach a string already handed out.
    std::lock_guard lock(_identifierLock);
    return _identifier;
}

void FLLibraryDataSource::setIdentifier(std::string identifier) {
    std::lock_guard lock(_identifierLock);
    _identifier = std::move(identifier);
}

void FLLibraryDataSource::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary&, double, double,
                                                                            FLCoverCompletion completion) {
    // An empty completion is allowed and means that nobody waits for the answer; the same holds
    // for the two methods below.
    if (completion) completion(nullptr, nullptr, abstractMethodError());
}

void FLLibraryDataSource::deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool,
                                                             FLSuccessCompletion completion) {
    if (completion) completion(false, abstractMethodError());
}

void FLLibraryDataSource::assetForLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion completion) {
    if (completion) completion(nullptr, abstractMethodError());
}

void FLLibraryDataSource::fetchAssetsWithCompletion(FLAssetsCompletion) {
    // The completion is not called on this path, so a caller gets the exception in place of an
    // error argument.
    throw OBException(OBInvalidArgumentException, "This is an abstract class. Don't call this method");
}

void FLLibraryDataSource::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSource, OBObject>("FLLibraryDataSource")
        .adopts("FLLibraryDataSource")
        .adopts("VXPlugIn")
        .ivar("_state", &FLLibraryDataSource::_state)
        .ivar("_rank", &FLLibraryDataSource::_rank)
        .exposed("initWithPlugInInstanceDescriptor:", &FLLibraryDataSource::initWithPlugInInstanceDescriptor)
        .exposed("state", &FLLibraryDataSource::state)
        .exposed("setState:", &FLLibraryDataSource::setState)
        .exposed("identifier", &FLLibraryDataSource::identifier)
        .exposed("rank", &FLLibraryDataSource::rank)
        .exposed("setRank:", &FLLibraryDataSource::setRank)
        .exposed("isEnabled", &FLLibraryDataSource::isEnabled)
        .exposed("fetchAssetsWithCompletion:", &FLLibraryDataSource::fetchAssetsWithCompletion);
}
