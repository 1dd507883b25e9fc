#pragma once
// The reader plug-in of PDF books ("pdf", "application/pdf"). Each book gets a
// generic helper that forwards here. Opening fetches (or makes and parses) the
// book record and test-opens the document on a background queue, asks for the
// password of a locked file in a dialog on the app's main view controller
// (a wrong one asks again; Cancel ends the open with 1002), and hands the book
// view controller to the completion on the main queue. A file that does not
// open, or has no pages, fails with 3001; when the file is no readable PDF
// (damaged, not a PDF, no pages) the PDF layer's error is its underlying
// error, so the app can say so. Passwords stay in memory.

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/registry/DXInstanceDelegate.h"
#include "app/reader/registry/DXPlugin.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/persist/OBManagedObjectID.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class DXBookInfo;
class OBManagedObjectContext;
class UXImage;

inline constexpr std::string_view DXPDFPluginAssetType = "application/pdf";
inline constexpr int64_t DXPDFPluginErrorCancelled = 1002;
inline constexpr int64_t DXPDFPluginErrorLoadFailed = 3001;

class DXPDFPlugin : public OBObject, public DXPlugin, public DXInstanceDelegate {
public:
    static Ref<DXPDFPlugin> make() { return adopt(new DXPDFPlugin()); }
    ~DXPDFPlugin() override;

    // The book database books open from: the shared one unless set (tests, tools).
    DXEpubInfoSource* bookDatabase() const;
    void setBookDatabase(Ref<DXEpubInfoSource> database) { _bookDatabase = std::move(database); }
    // Makes the reader of an opened record; by default the PDF book view controller, found by name.
    using ViewControllerMaker = std::function<Ref<OBObject>(DXBookInfo*)>;
    void setViewControllerMaker(ViewControllerMaker maker) { _viewControllerMaker = std::move(maker); }

    static bool isPdfURL(const OBURL* url);
    static std::string classAssociatedAssetType() { return std::string(DXPDFPluginAssetType); }

    // --- DXPlugin --------------------------------------------------------------------------
    std::string associatedAssetType() override { return classAssociatedAssetType(); }
    std::vector<std::string> supportedFileExtensions() override { return {"pdf"}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return {}; }
    Ref<OBObject> sharedAnnotationProvider() override;
    void setSharedAnnotationProvider(Ref<OBObject> provider) override;

    // --- DXInstanceDelegate -----------------------------------------------------------------
    Ref<OBObject> helper_coverImageForURL(OBObject* helper, OBURL* url) override;
    OBValue helper_metadataForKey_forURL(OBObject* helper, const std::string& key, OBURL* url) override;
    void helper_setMetadata_forKey_forURL(OBObject* helper, const OBValue& value, const std::string& key, OBURL* url) override;
    void helper_deletePersistentCacheForURL(OBObject* helper, OBURL* url) override;
    void helper_updateCachedURLFrom_to(OBObject* helper, OBURL* from, OBURL* to) override;
    void helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                     DXViewControllerCompletion completion) override;
    Ref<OBObject> helper_annotationProviderForURL(OBObject* helper, OBURL* url) override;

    // --- Own operations -----------------------------------------------------------------------
    // A record whose file changed size is made afresh (the old one dropped), with the new size.
    Ref<DXBookInfo> updateBook_forCurrentURL(DXBookInfo* book, OBURL* url);
    // Test-opens the document: YES when it has pages (the cache is let go again).
    bool prepareCacheForBook(DXBookInfo* book);
    Ref<DXBookInfo> bookInfoForAssetAtURL_withMoc_error(OBURL* url, OBManagedObjectContext* context, Ref<OBError>* outError);
    void sendViewControllerForBook_toCompletion(DXBookInfo* book, DXViewControllerCompletion completion);
    static void sendError_toCompletion(Ref<OBError> error, DXViewControllerCompletion completion);
    // 3001, with the PDF layer's reason as its underlying error when the file is no readable PDF.
    static void loadError(DXViewControllerCompletion completion, Ref<OBError> underlying = nullptr);
    static Ref<OBError> unreadableReason(const OBURL* url);
    void showPasswordDialogForBook_withCompletion(DXBookInfo* book, DXViewControllerCompletion completion);
    // The crash guard's user-defaults key of a cover: the URL and the system version.
    static std::string coverFailureKey(const OBURL* url);
    // Page 1 with its annotations, at its size; null for a protected or unreadable document.
    static Ref<UXImage> renderCover(const OBURL* url);

    static void obRegister(OBRegistry&);

private:
    DXPDFPlugin() = default;
    void openOnMainQueue(Ref<OBManagedObjectID> bookID, DXViewControllerCompletion completion);
    void tryPassword(DXBookInfo* book, const std::string& password, DXViewControllerCompletion completion);

    std::mutex _lock;
    Ref<OBObject> _sharedAnnotationProvider;
    Ref<DXEpubInfoSource> _bookDatabase;
    ViewControllerMaker _viewControllerMaker;
};
