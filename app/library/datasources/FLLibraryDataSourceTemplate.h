/*
 * Declares a source that keeps no books of its own: its ids are counted out on request and its
 * records made from them, while the metadata questions get constant answers.
 */
#pragma once
// A source of 1,000 placeholder books with fixed values, for tests and tools
// (folians-library --template); the app never makes one.

#include "FLLibraryDataSource.h"

class OBRegistry;

class FLLibraryDataSourceTemplate : public FLLibraryDataSource, public FLAssetMetadataProvider {
public:
    // Tests pick ids from this range, such as "7" and "9", so a much smaller count would take
    // those books away.
    static constexpr int kTemplateBookCount = 1000;
    // The constructor is private, so other code gets its instances here, already held by a Ref.
    static Ref<FLLibraryDataSourceTemplate> make() { return adopt(new FLLibraryDataSourceTemplate()); }

    // "1" to "1000": the identifiers are whole numbers, carried as their decimal text.
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) override;
    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary&, double, double,
                                                            FLCoverCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool, FLSuccessCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion completion) override;

    // This and the next answer agree: no book is thinned, so there are no store ids to list for
    // thinned ones.
    bool isThinnedFromAssetID(const std::string&) override { return false; }
    std::vector<std::string> storeIDsForThinnedBooks() override { return {}; }
    OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string&) override;
    OBValue plistEntryAsDictionaryFromAssetID_path(const std::string&, const std::string&) override { return {}; }

    static void obRegister(OBRegistry&);

private:
    FLLibraryDataSourceTemplate();
    std::vector<std::string> allIDs() const;
};
