/*
 * Opens epub books, finds their covers, shows open errors and picks an annotation provider, with
 * book records coming from a database that can be injected or shared. A helper made for a URL is
 * handed back to the helper_ methods, which recover the URL from it or take it as an argument.
 * Opening fetches a record, asks the subclass for a view controller, then reports on the main
 * queue. Cover lookup works in its own managed object context and stores a verdict on the artwork
 * in the record, so later lookups can skip the check or the whole search.
 */
#include "DXBookInfoAssetPlugin.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/covers/DXBookInfo+CoverImages.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/DXPluginDelegateInstance.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

OB_REGISTERS(DXBookInfoAssetPlugin);

namespace {

// The book is interactive and this release cannot show interactive books.
constexpr int64_t kInteractiveUnsupported = 1003;
// What a cover file may weigh: artwork beyond this is no cover worth decoding.
constexpr std::string_view kArtworkFileName = "MelodexArtwork";

// The function-local static creates the log on first use, and later calls share that one instance.
const Ref<OBLog>& pluginLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "BookPlugin");
    return log;
}

Ref<OBError> assetError(int64_t code) { return OBError::make(std::string(AssetEngineErrorDomain), code); }

// A decline means this plugin does not handle the book, which is not a failure to report: it is
// neither logged nor shown as an alert. Domain and code must both match, and a null error is not a
// decline.
bool isDecline(OBError* error) {
    return error && error->domain() == AssetEngineErrorDomain && error->code() == kAssetEngineErrorNotThisPlugin;
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<DXBookInfoAssetPlugin>(), key); }

// A path inside the book folder from a relative href; "" for one that is absolute or climbs out.
std::string insideFolder(const std::string& folder, const std::string& relative) {
    // An empty result means refused, and fileExists answers false for it, so callers can chain the
    // two without a separate check. An embedded NUL is refused because C file calls would stop
    // reading the path there.
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) return {};
    size_t start = 0;
    // Walks the path one component at a time and compares whole components, so "OPS/../x.jpg" is
    // refused while "OPS/a..b.jpg" passes. On the last component end equals the length, start
    // becomes length + 1 and the loop stops.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) return {};
        start = end + 1;
    }
    return folder + "/" + relative;
}

// A directory of the right name does not count, since the callers go on to read the path as a
// file.
bool fileExists(const std::string& path) {
    bool isDirectory = false;
    return !path.empty() && OBFileManager::defaultManager()->fileExistsAtPath(path, &isDirectory) && !isDirectory;
}

}  // namespace

DXBookInfoAssetPlugin::DXBookInfoAssetPlugin() = default;
DXBookInfoAssetPlugin::~DXBookInfoAssetPlugin() = default;

void DXBookInfoAssetPlugin::setBookDatabase(Ref<DXEpubInfoSource> database) { _bookDatabase = std::move(database); }

// An injected database takes precedence; without one the shared instance serves. The returned
// pointer is borrowed, so callers must not release it.
DXEpubInfoSource* DXBookInfoAssetPlugin::bookDatabase() const {
    return _bookDatabase ? _bookDatabase.get() : DXEpubInfoSource::sharedInstance();
}

// The base class has no asset type to give, so a subclass has to supply one before this is called.
std::string DXBookInfoAssetPlugin::associatedAssetType() { obdetail::unrecognizedSelector(this, OB_SEL("associatedAssetType")); }

Ref<OBObject> DXBookInfoAssetPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary&) {
    return DXPluginDelegateInstance::makeWithDelegate_forURL(Ref<OBObject>(this), Ref(url));
}

// The scheme is tested first, so a remote URL ending in .epub is refused. The extension is
// compared in lower case, so "Book.EPUB" passes; the lambda takes unsigned char because tolower is
// undefined for negative char values.
bool DXBookInfoAssetPlugin::isEpubURL(OBURL* url) {
    if (!url || !url->isFileURL()) return false;
    std::string extension = url->pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "epub";
}

Ref<DXBookInfo> DXBookInfoAssetPlugin::bookInfoForAssetAtURL_withMoc_error(OBURL* url, OBManagedObjectContext* context,
                                                                           Ref<OBError>* outError) {
    return bookDatabase()->bookInfoForURL_fromManagedObjectContext_error(url, context, outError);
}

// A URL that is not a local epub gets an empty value without the database being asked.
OBValue DXBookInfoAssetPlugin::helper_metadataForKey_forURL(OBObject*, const std::string& key, OBURL* url) {
    return isEpubURL(url) ? bookDatabase()->metadataForKey_forURL(key, url) : OBValue();
}

void DXBookInfoAssetPlugin::helper_deletePersistentCacheForURL(OBObject*, OBURL* url) {
    bookDatabase()->resetBookForURL(url);
}

void DXBookInfoAssetPlugin::helper_updateCachedURLFrom_to(OBObject*, OBURL* from, OBURL* to) {
    bookDatabase()->updateCachedURLFrom_to(from, to);
}

// --- Opening ---------------------------------------------------------------------------------

Ref<OBObject> DXBookInfoAssetPlugin::openBook(OBURL* url, const OBDictionary& options, Ref<OBError>* outError) {
    // Declines before a context is created or the database is touched. outError is written on
    // every path through this method, so callers must pass a valid pointer.
    if (options[DXHelperNumberIsOrivanePubKey].boolValue()) {
        *outError = assetError(kAssetEngineErrorNotThisPlugin);
        return {};
    }
    Ref<OBManagedObjectContext> context = bookDatabase()->newManagedObjectContext();
    Ref<OBError> error;
    Ref<DXBookInfo> book = bookInfoForAssetAtURL_withMoc_error(url, context.get(), &error);
    // The preorder option is copied onto the record before the controller is built from it, so the
    // subclass sees the current value.
    if (book) book->setIsPreorder(options[DXHelperNumberIsPreorderKey]);
    Ref<OBObject> controller;
    if (book && !error) {
        // An interactive book on an older release gets its own code, 1003, which
        // alertTextsForError later turns into a specific warning instead of the general parse
        // message.
        if (book->isInteractive() && !isQuillrunOrLater()) {
            error = assetError(kInteractiveUnsupported);
        } else {
            controller = newViewControllerForDXBookInfo(book.get());
            // A null controller from the subclass becomes a decline, so the completion receives an
            // error but the user sees no alert.
            if (!controller) error = assetError(kAssetEngineErrorNotThisPlugin);
        }
    }
    // The database answers a record or an error; should it give neither, the open still fails once.
    if (!controller && !error) error = assetError(DXEpubInfoSourceErrorParseFailed);
    *outError = error;
    return controller;
}

void DXBookInfoAssetPlugin::helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                                        DXViewControllerCompletion completion) {
    // The URL travels inside the helper. A helper of another type leaves url null, which is why
    // the log call below substitutes an empty string.
    auto* instance = dynamic_cast<DXPluginDelegateInstance*>(helper);
    Ref<OBURL> url = instance ? instance->url() : Ref<OBURL>();
    Ref<OBError> error;
    // The book is opened synchronously on the calling thread; just the alert and the completion
    // move to the main queue.
    Ref<OBObject> controller = openBook(url.get(), options, &error);
    if (error && !isDecline(error.get()))
        pluginLog()->error("Error fetching bookInfoForAssetAtURL: %@ -- %@", url ? url->absoluteString() : std::string(),
                           error->description());
    Ref<DXBookInfoAssetPlugin> self(this);
    // The block holds strong references to the plugin, URL, controller and error, so they outlive
    // this call. The alert is requested before the completion runs, and the completion is called
    // on success and failure alike, with either a controller or an error.
    obDispatchAsync(obDispatchGetMainQueue(), [self, url, controller, error, completion] {
        if (error && shouldShowAlertForError(error.get())) self->showAlertForError_forAssetAtURL(error.get(), url.get());
        if (completion) completion(controller, error);
    });
}

// Fallback for a subclass that does not override it: the omission is reported, and the null result
// makes openBook decline the book.
Ref<OBObject> DXBookInfoAssetPlugin::impl_newViewControllerForDXBookInfo(DXBookInfo*) {
    OB_REPORT("-[DXBookInfoAssetPlugin newViewControllerForDXBookInfo:]", "Expected subclasses to implement this.");
    return {};
}

// A null error also yields true here, so callers test for an error first.
bool DXBookInfoAssetPlugin::shouldShowAlertForError(OBError* error) { return !isDecline(error); }

DXBookInfoAssetPlugin::AlertTexts DXBookInfoAssetPlugin::alertTextsForError(OBError* error,
                                                                            const std::string& libraryTitle) {
    // Starts from the general parse-failure texts, naming the book when the library knows its
    // title. The interactive case then replaces both title and message, so the book title does not
    // appear there.
    AlertTexts texts;
    texts.title = libraryTitle.empty()
                      ? localized("Book_Open_Error_Title")
                      : obStringWithFormat(localized("Book_Open_Error_With_BookTitle_Title"), libraryTitle);
    texts.message = localized("Illegal_Book_Reason_Parse_Message");
    if (error && error->code() == kInteractiveUnsupported) {
        texts.title = localized("Vyn_Warning_Title");
        texts.message = localized("Vyn_Warning_Msg");
    }
    return texts;
}

// The library manager is reached by selector, so its support for the call is checked first. With
// no manager, no URL or no such method the result is an empty dictionary, which the title and
// cover lookups receive like any other entry.
OBDictionary DXBookInfoAssetPlugin::libraryEntry(OBURL* url) {
    Ref<OBObject> library = DXAssetEngine::libraryMgr();
    const OBSel sel = OB_SEL("metadataForAssetAtURL:");
    if (!library || !url || !obRespondsToSelector(library.get(), sel)) return {};
    return obSend<OBDictionary>(library.get(), sel, url);
}

// Presents UI, so it belongs on the main queue, where the open path dispatches it. If there is no
// app info manager, or its main controller is not a view controller, nothing is presented.
void DXBookInfoAssetPlugin::impl_showAlertForError(OBError* error, OBURL* url) {
    const std::string title = VXLibraryPlist::titleFromPlistEntry(OBValue(libraryEntry(url)));
    AlertTexts texts = alertTextsForError(error, title);
    Ref<UXAlertController> alert =
        UXAlertController::alertControllerWithTitle_message_preferredStyle(texts.title, texts.message,
                                                                           UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
    Ref<OBObject> appInfo = DXAssetEngine::appInfoMgr();
    DXAppInfoMgr* manager = DXAppInfoMgr::of(appInfo.get());
    Ref<OBObject> main = manager ? manager->mainViewController() : Ref<OBObject>();
    if (auto* presenter = dynamic_cast<UXViewController*>(main.get()))
        presenter->presentViewController_animated_completion(alert.get(), true, {});
}

// --- Cover -------------------------------------------------------------------------------------

std::string DXBookInfoAssetPlugin::coverPath(OBURL* url, Ref<DXBookInfo>& book, OBManagedObjectContext* context) {
    // Tries three sources from cheapest to dearest: the artwork file at the folder's top, the
    // cover named by the library entry, then the art named by the book record. The first one that
    // exists as a file wins. The folder is the book's own path, so the book is expected to be an
    // unpacked directory.
    const std::string folder = url->filePath().value_or("");
    if (folder.empty()) return {};
    if (std::string artwork = folder + "/" + std::string(kArtworkFileName); fileExists(artwork)) return artwork;
    std::string libraryCover = VXLibraryPlist::coverPathFromPlistEntry(OBValue(libraryEntry(url)));
    // The library's path is data from outside this class, so it goes through insideFolder; the
    // fixed artwork name above does not need to.
    if (std::string path = insideFolder(folder, libraryCover); fileExists(path)) return path;
    // Loads the record only when the cheaper sources failed and the caller had none. book is a
    // reference, so the caller receives the loaded record and can store a verdict on it.
    if (!book) {
        Ref<OBError> ignored;
        book = bookInfoForAssetAtURL_withMoc_error(url, context, &ignored);
    }
    if (!book) return {};
    OBValue art = book->embeddedArtHref();
    if (std::string path = insideFolder(folder, art.isString() ? art.stringValue() : std::string()); fileExists(path))
        return path;
    return {};
}

Ref<OBObject> DXBookInfoAssetPlugin::coverImage(const std::string& path, const OBValue& verdict, DXBookInfo* book) {
    // The read is capped at kMaxCoverBytes. When no data comes back, an unjudged book is marked
    // not rejected, so a later call will look for the cover again instead of giving up on it.
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxCoverBytes);
    if (!data) {
        if (verdict.isNull() && book) book->setEmbeddedArtHrefRejected(OBValue(false));
        return {};
    }
    // The image is judged only while no verdict exists. The result is stored either way: true
    // makes later calls return no cover without searching, false lets them decode without judging
    // again.
    if (verdict.isNull()) {
        const bool undesirable = isUndesirableImageData(*data);
        if (book) book->setEmbeddedArtHrefRejected(OBValue(undesirable));
        if (undesirable) return {};
    }
    return coverImageWithData(*data);
}

// Longest screen side in pixels, rounded up and held between 1 and the decoder's limit. A 390 by
// 844 screen at scale 3 gives 844 * 3 = 2532, if the limit allows it; a scale below 1 counts as 1.
size_t DXBookInfoAssetPlugin::maximumCoverPixelSide() {
    UXScreen* screen = UXScreen::mainScreen();
    const GFSize size = screen->bounds().size;
    const double side = std::ceil(double(std::max(size.width, size.height)) * std::max<double>(screen->scale(), 1));
    return size_t(std::clamp(side, 1.0, double(GFImageMaximumPixelSide)));
}

Ref<UXImage> DXBookInfoAssetPlugin::coverImageWithData(const OBData& data) {
    // Decoding straight to a thumbnail keeps a huge source image from being expanded beyond what
    // the screen can show. Data that cannot be decoded gives null.
    Ref<GFImage> image = GFImage::makeThumbnail(data, maximumCoverPixelSide());
    return image ? UXImage::imageWithGFImage(image) : nullptr;
}

// Applies the same byte and pixel limits as the book covers, but neither reads nor stores a
// verdict.
Ref<UXImage> DXBookInfoAssetPlugin::coverImageWithContentsOfFile(const std::string& path) {
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxCoverBytes);
    return data ? coverImageWithData(*data) : nullptr;
}

Ref<OBObject> DXBookInfoAssetPlugin::helper_coverImageForURL(OBObject*, OBURL* url) {
    if (!isEpubURL(url)) return {};
    Ref<OBManagedObjectContext> context = bookDatabase()->newManagedObjectContext();
    // Asks for a record that already exists, so a cover request does not load the book unless
    // coverPath finds it needs to.
    Ref<DXBookInfo> book = bookDatabase()->existingBookInfoForURL_fromManagedObjectContext(url, context.get());
    // Never judged (null), acceptable (false) or undesirable (true).
    OBValue verdict = book ? book->embeddedArtHrefRejected() : OBValue();
    // A stored value that is not a number is treated as never judged, so the image is examined
    // afresh.
    if (!verdict.isNumber()) verdict = OBValue();
    Ref<OBObject> image;
    if (verdict.isNull() || !verdict.boolValue()) {
        // coverPath may fill in book, so the calls below must come after it to store the verdict
        // on the loaded record.
        const std::string path = coverPath(url, book, context.get());
        if (!path.empty())
            image = coverImage(path, verdict, book.get());
        else if (verdict.isNull() && book)
            book->setEmbeddedArtHrefRejected(OBValue(false));
    }
    // Saving must precede the reset, which discards the context's objects and pending changes. A
    // failed save is not reported, and the image is returned regardless.
    if (context->hasChanges()) context->save(nullptr);
    context->reset();
    return image;
}

// --- Annotations -------------------------------------------------------------------------------

Ref<OBObject> DXBookInfoAssetPlugin::helper_annotationProviderForURL(OBObject* helper, OBURL* url) {
    return annotationProviderForHelper_url_sharedProvider(helper, url, _sharedAnnotationProvider);
}

Ref<OBObject> DXBookInfoAssetPlugin::annotationProviderForHelper_url_sharedProvider(OBObject* helper, OBURL* url,
                                                                                 Ref<OBObject> shared) {
    DXHelper* asHelper = DXHelper::of(helper);
    // Without a usable helper or URL the book cannot be identified, so the shared provider is
    // returned.
    if (!asHelper || !url) return shared;
    OBValue assetID = asHelper->helperMetadataForKey(std::string(DXHelperStringMetadataAssetIDKey));
    const std::string identifier = assetID.isString() ? assetID.stringValue() : std::string();
    Ref<DXAnnotationSerializationManager> manager = DXAnnotationSerializationManager::
        annotationSerializationManagerWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook(
            identifier, url->absoluteString(), "", "", VXLibraryPlist::isManagedBookFromURL(url));
    auto* provider = dynamic_cast<DXAnnotationProvider*>(shared.get());
    // The order matters: a book already offline short-circuits the test, and the attempt to take
    // it offline is made only otherwise. provider may be null here if the shared object is of
    // another type. If no offline provider results, the shared one is still returned.
    if (manager->isAssetOfflineWithAssetID(identifier) ||
        manager->takeBookOfflineIfManagedWithAnnotationProvider_assetID(provider, identifier)) {
        if (Ref<DXAnnotationProvider> offline = manager->annotationProviderForOfflineDBWithAssetID(identifier))
            return offline;
    }
    return shared;
}

void DXBookInfoAssetPlugin::obRegister(OBRegistry& r) {
    using C = DXBookInfoAssetPlugin;
    // The strings are the selector names used for lookup at run time, so they must stay in step
    // with callers that send by name. The two dispatched entries bind to the impl_ methods, the
    // base behaviour behind those selectors.
    r.def<C, OBObject>("DXBookInfoAssetPlugin")
        .factory(nullptr)
        .adopts("DXPlugin")
        .adopts("DXInstanceDelegate")
        .property("sharedAnnotationProvider", &C::sharedAnnotationProvider, &C::setSharedAnnotationProvider)
        .exposed("helper:annotationProviderForURL:", &C::helper_annotationProviderForURL)
        .classMethod("isEpubURL:", &C::isEpubURL)
        .exposed("bookInfoForAssetAtURL:withMoc:error:", &C::bookInfoForAssetAtURL_withMoc_error)
        .dispatched("newViewControllerForDXBookInfo:", &C::impl_newViewControllerForDXBookInfo)
        .classMethod("_shouldShowAlertForError:", &C::shouldShowAlertForError)
        .dispatched("_showAlertForError:forAssetAtURL:", &C::impl_showAlertForError);
}
