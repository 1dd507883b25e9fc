#pragma once
// The application services plug-ins reach, in class-level slots the shell
// fills at launch, and the private cache folder of each asset.

#include "platform/core/OBObject.h"

#include <string>

class DXAssetEngine : public OBObject {
public:
    static Ref<OBObject> appInfoMgr();  // a "DXAppInfoMgr"
    static void setAppInfoMgr(Ref<OBObject> manager);
    static Ref<OBObject> storeMgr();  // a "DXStoreMgr"
    static void setStoreMgr(Ref<OBObject> manager);
    static Ref<OBObject> proofingMgr();  // a "DXProofingMgr"
    static void setProofingMgr(Ref<OBObject> manager);
    // The library model whose "metadataForAssetAtURL:" gives a book's library entry.
    static Ref<OBObject> libraryMgr();
    static void setLibraryMgr(Ref<OBObject> manager);

    // "cachePathForAssetType:withAssetID:": the folder, made when missing. An
    // identifier that is not one plain file name, or a type that is neither one
    // nor two of them joined by "/" ("application/ePub"), is reported and answers
    // "". Raises when the folder cannot be made.
    static std::string cachePathForAssetType_withAssetID(const std::string& assetType, const std::string& assetID);
    // "cachePathForAssetID:": the same under the type "DX".
    static std::string cachePathForAssetID(const std::string& assetID);

    static void obRegister(OBRegistry&);

private:
    DXAssetEngine() = default;
};
