#pragma once
// What one extraction of a cloud book carries to its end: the book, where its unzipped
// copy goes, and the opener's completion.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

#include <string>

class OBRegistry;

class FLUbiquityExtractOperationAttributes : public OBObject {
public:
    static Ref<FLUbiquityExtractOperationAttributes> make(std::string assetID, Ref<OBURL> destURL, FLAssetCompletion completion) {
        return adopt(new FLUbiquityExtractOperationAttributes(std::move(assetID), std::move(destURL), std::move(completion)));
    }
    const std::string& assetID() const noexcept { return _assetID; }
    const Ref<OBURL>& destURL() const noexcept { return _destURL; }
    const FLAssetCompletion& completion() const noexcept { return _completion; }

    static void obRegister(OBRegistry&);

private:
    FLUbiquityExtractOperationAttributes(std::string assetID, Ref<OBURL> destURL, FLAssetCompletion completion)
        : _assetID(std::move(assetID)), _destURL(std::move(destURL)), _completion(std::move(completion)) {}
    std::string _assetID;
    Ref<OBURL> _destURL;
    FLAssetCompletion _completion;
};
