#pragma once
// The base plug-in of every book type whose record lives in the book database:
// it answers the registry and the generic helper, opens a book from its
// record (parsing it on its first open) and hands the record to a subclass for
// the reader view controller. A subclass names its asset type and makes the
// controller, or declines the book with 1005 so that the registry's
// aggregation asks its next member.

#include "app/reader/registry/DXInstanceDelegate.h"
#include "app/reader/registry/DXPlugin.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <string>
#include <vector>

class DXBookInfo;
class DXEpubInfoSource;
class OBData;
class OBManagedObjectContext;
class UXImage;

class DXBookInfoAssetPlugin : public OBObject, public DXPlugin, public DXInstanceDelegate {
public:
    // The book database the plug-in opens books from: the shared one unless set (tests, tools).
    DXEpubInfoSource* bookDatabase() const;
    void setBookDatabase(Ref<DXEpubInfoSource> database);
    ~DXBookInfoAssetPlugin() override;

    // --- DXPlugin --------------------------------------------------------------------------
    // Abstract: the base raises the unrecognised-selector error.
    std::string associatedAssetType() override;
    std::vector<std::string> supportedFileExtensions() override { return {"epub"}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return {}; }
    Ref<OBObject> sharedAnnotationProvider() override { return _sharedAnnotationProvider; }
    void setSharedAnnotationProvider(Ref<OBObject> provider) override { _sharedAnnotationProvider = std::move(provider); }

    // --- DXInstanceDelegate -----------------------------------------------------------------
    Ref<OBObject> helper_coverImageForURL(OBObject* helper, OBURL* url) override;
    OBValue helper_metadataForKey_forURL(OBObject* helper, const std::string& key, OBURL* url) override;
    void helper_deletePersistentCacheForURL(OBObject* helper, OBURL* url) override;
    void helper_updateCachedURLFrom_to(OBObject* helper, OBURL* from, OBURL* to) override;
    // The open path: the completion always comes later, on the main queue, once.
    void helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                     DXViewControllerCompletion completion) override;
    Ref<OBObject> helper_annotationProviderForURL(OBObject* helper, OBURL* url) override;
    // The book's annotation provider: the offline store of a book that is (or is now taken) offline,
    // else the shared provider. What every plug-in of books with records answers.
    static Ref<OBObject> annotationProviderForHelper_url_sharedProvider(OBObject* helper, OBURL* url, Ref<OBObject> shared);

    // --- Own operations -----------------------------------------------------------------------
    // A file URL whose extension is "epub" in any case.
    static bool isEpubURL(OBURL* url);
    // A cover picture decoded no larger than a cover is ever drawn (the screen's longer side at its
    // scale), however large the picture; null for a file that is not a picture or is past the image limits.
    static constexpr size_t kMaxCoverBytes = size_t(32) << 20;
    static size_t maximumCoverPixelSide();
    static Ref<UXImage> coverImageWithData(const OBData& data);
    static Ref<UXImage> coverImageWithContentsOfFile(const std::string& path);
    Ref<DXBookInfo> bookInfoForAssetAtURL_withMoc_error(OBURL* url, OBManagedObjectContext* context,
                                                        Ref<OBError>* outError);
    // Dispatched: the reader of a parsed record, or null to decline. The base reports and declines.
    Ref<OBObject> newViewControllerForDXBookInfo(DXBookInfo* book) {
        return obSend<Ref<OBObject>>(this, OB_SEL("newViewControllerForDXBookInfo:"), book);
    }
    // Every error but the decline is shown.
    static bool shouldShowAlertForError(OBError* error);
    // Dispatched: the open-error alert on the application's main view controller.
    void showAlertForError_forAssetAtURL(OBError* error, OBURL* url) {
        obSend<void>(this, OB_SEL("_showAlertForError:forAssetAtURL:"), error, url);
    }
    // The alert's title and message keys' texts for an error and the book's library title.
    struct AlertTexts {
        std::string title;
        std::string message;
    };
    static AlertTexts alertTextsForError(OBError* error, const std::string& libraryTitle);

    static void obRegister(OBRegistry&);

protected:
    DXBookInfoAssetPlugin();

private:
    Ref<OBObject> impl_newViewControllerForDXBookInfo(DXBookInfo* book);
    void impl_showAlertForError(OBError* error, OBURL* url);
    // The result of one open, before it is handed to the main queue.
    Ref<OBObject> openBook(OBURL* url, const OBDictionary& options, Ref<OBError>* outError);
    // The cover file of a book folder (artwork, library cover, the record's art, parsing the book for
    // it when it has no record yet), or "" when none exists.
    std::string coverPath(OBURL* url, Ref<DXBookInfo>& book, OBManagedObjectContext* context);
    Ref<OBObject> coverImage(const std::string& path, const OBValue& verdict, DXBookInfo* book);
    static OBDictionary libraryEntry(OBURL* url);

    Ref<OBObject> _sharedAnnotationProvider;
    Ref<DXEpubInfoSource> _bookDatabase;
};
