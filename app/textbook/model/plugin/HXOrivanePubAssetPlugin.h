#pragma once
// The textbook plug-in: one per process, found by the shell at launch through
// "HXOrivanePubAssetPluginProvider". It reads ".folians" packages and the EPUB
// books the flowing-EPUB and picture-book plug-ins decline, describes them (one
// description and one cover description cached at a time), opens one book at a
// time and clears its caches on memory warnings and in the background. The book
// view controller, the proofing helper, the cover description and the
// performance logger are reached by class name.

#include "app/reader/registry/DXAssetPlugin.h"
#include "app/reader/registry/DXInstanceDelegate.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/textbook/model/plugin/HXApplicationDelegate.h"

#include <string_view>

class OBNotification;

// The newest required book version this app opens.
inline constexpr double HXOrivanePubHighestRequiredVersion = 2.2;

class HXOrivanePubAssetPlugin : public HXApplicationDelegate,
                                public DXPlugin,
                                public DXAssetPlugin,
                                public DXInstanceDelegate {
public:
    static HXOrivanePubAssetPlugin* sharedPlugin();

    // --- DXPlugin / DXAssetPlugin ------------------------------------------------------
    std::string associatedAssetType() override;
    std::vector<std::string> supportedFileExtensions() override { return {"folians", "epub"}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary& metadata) override;
    Ref<OBObject> sharedAnnotationProvider() override;
    void setSharedAnnotationProvider(Ref<OBObject> provider) override;
    bool supportsAssetAtURL_quickCheck(OBURL* url, bool quickCheck) override;
    Ref<OBObject> assetInfoForURL(OBURL* url) override;
    Ref<OBObject> assetHelperForAsset(OBObject* asset) override;
    Ref<OBObject> viewControllerForAsset_options(OBObject* asset, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperFromMetadata(const OBDictionary& metadata) override {
        return proofingHelperForMetadata(metadata);
    }

    // --- DXInstanceDelegate -----------------------------------------------------------
    Ref<OBObject> helper_coverImageForURL(OBObject* helper, OBURL* url) override;
    OBValue helper_metadataForKey_forURL(OBObject* helper, const std::string& key, OBURL* url) override;
    // Removes only the book's own context folder (see HXApplicationDelegate::removeContextDirectory).
    void helper_deletePersistentCacheForURL(OBObject* helper, OBURL* url) override;
    void helper_updateCachedURLFrom_to(OBObject*, OBURL*, OBURL*) override {}
    void helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                     DXViewControllerCompletion completion) override;

    // --- The open path and view controllers --------------------------------------------
    Ref<OBObject> helper_viewControllerForURL_options_error(OBObject* helper, OBURL* url, const OBDictionary& options,
                                                            Ref<OBError>* error);
    Ref<OBObject> viewControllerForBook(HXBookDescription* description);
    Ref<OBObject> viewControllerForProof(OBObject* proof);

    // --- Cached descriptions (under the plug-in's lock) --------------------------------
    Ref<HXBookDescription> descriptionForAsset(OBObject* asset);
    Ref<OBObject> coverDescriptionForURL(OBURL* url);
    Ref<OBObject> coverDescriptionForAsset(OBObject* asset);

    // --- Open and close bookkeeping ------------------------------------------------------
    void willOpenBook(OBObject* controller);
    void willCloseBook(OBObject* controller);
    void didCloseBook(OBObject* controller);
    Ref<OBObject> currentBook() const;
    Ref<OBObject> currentProof() const;
    void setCurrentProof(Ref<OBObject> proof);

    std::string uniqueIdForURL(OBURL* url);
    bool isDeviceSupported() const;
    bool shouldCheckMovieValidityOnImport() const { return false; }
    // Presents on the app's main view controller ("appInfoMgr"'s "mainViewController").
    static void presentAlertController_animated(OBObject* alert, bool animated);

    // --- Application events --------------------------------------------------------------
    bool application_didFinishLaunchingWithOptions(OBObject*, const OBDictionary&) { return true; }
    void applicationWillResignActive(OBObject*);
    void applicationDidEnterBackground(OBObject*);
    void applicationWillEnterForeground(OBObject*);
    void applicationDidReceiveMemoryWarning(OBObject*);
    void didReceiveMemoryWarning(OBNotification*);
    void didEnterBackground(OBNotification*);

    static void obRegister(OBRegistry&);

private:
    HXOrivanePubAssetPlugin();
    static void showAlert(std::string_view title, std::string_view message);
    Ref<OBObject> proofForURL(OBURL* url) const;
    Ref<OBObject> proofAsset() const;

    OBObject* _currentBook = nullptr;  // not retained: the book view controller tells us when it closes
    Ref<OBObject> _currentProof;
    Ref<OBObject> _annotationProvider;
    std::map<std::string, Ref<OBObject>> _coverDescriptions;
};
