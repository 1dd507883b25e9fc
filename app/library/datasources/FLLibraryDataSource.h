#pragma once
// The sources' base class: a plug-in with a rank, an identifier and a weak
// library. Everything a source has to answer answers "no" or the abstract-
// method error here, so a subclass implements only what it offers.

#include "FLLibraryDataSourceErrors.h"

#include "app/mediacore/base/VXPlugIn.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

#include <mutex>
#include <string>

class OBRegistry;

class FLLibraryDataSource : public OBObject, public FLLibraryDataSourceProtocol, public VXPlugIn {
public:
    static Ref<FLLibraryDataSource> make();

    // --- VXPlugIn -----------------------------------------------------------------
    // Takes the identifier from the descriptor's plug-in description; state 1.
    void initWithPlugInInstanceDescriptor(const OBDictionary& descriptor) override;
    int32_t state() override { return _state; }
    void setState(int32_t state) override { _state = state; }

    // --- FLLibraryDataSource --------------------------------------------------------
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool resolveLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion) override { return false; }
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    bool canRedownloadAssets() override { return false; }
    bool canMakeAssetsLocal() override { return false; }
    Ref<FLLibrary> library() override { return _library.lock(); }
    void setLibrary(FLLibrary* library) override { _library = Weak<FLLibrary>(library); }
    std::string identifier() override;
    void setIdentifier(std::string identifier);
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    bool isEnabled() override { return true; }
    // Raises: a subclass that lists books overrides it.
    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;

    static void obRegister(OBRegistry&);

protected:
    FLLibraryDataSource() = default;

private:
    int32_t _state = 0;
    int64_t _rank = 0;
    Weak<FLLibrary> _library;
    std::mutex _identifierLock;
    std::string _identifier;
};
