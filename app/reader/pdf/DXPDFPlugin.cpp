/*
 * Connects PDF files to the asset registry: it answers metadata and cover requests and opens a
 * book into a view controller. Opening starts on a background queue, where the record is fetched,
 * renewed if the file size changed, and the document loaded into the shared cache. Only the
 * record's ID then crosses to the main queue, which fetches the record again in a new context,
 * asks for a password if one is needed, and hands the controller to the completion. Failures reach
 * the same completion with a null controller.
 */
#include "app/reader/pdf/DXPDFPlugin.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/VQFileUtil.h"
#include "app/reader/epub/DXBookInfoAssetPlugin.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/DXPdfPageRenderingCacheOperation.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/DXPluginDelegateInstance.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXViewController.h"

#include <strings.h>

OB_REGISTERS(DXPDFPlugin);

namespace {

// The function-local static is created on first use, and the language makes that initialization
// thread-safe.
const Ref<OBLog>& pluginLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "PDFPlugin");
    return log;
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<DXPDFPlugin>(), key); }

Ref<OBError> assetError(int64_t code) { return OBError::make(std::string(AssetEngineErrorDomain), code); }

Ref<OBObject> pdfBookViewController(DXBookInfo* book) {
    // The reader's view controller lives with the views; the plug-in reaches it by name.
    OBClass* cls = obClassNamed("FLPDFBookViewController");
    // Returns null when the class is not registered or does not take a book, which the caller
    // turns into a load error. The result of the initializer is not used, so it has to set up this
    // very instance.
    Ref<OBObject> controller = cls ? cls->makeInstance() : nullptr;
    if (!controller || !obRespondsToSelector(controller.get(), obSel("initWithBook:"))) return nullptr;
    obSendBoxed(controller.get(), obSel("initWithBook:"), {OBValue(book)});
    return controller;
}

}  // namespace

DXPDFPlugin::~DXPDFPlugin() = default;

DXEpubInfoSource* DXPDFPlugin::bookDatabase() const {
    // A database set on the plug-in takes precedence over the shared one.
    return _bookDatabase ? _bookDatabase.get() : DXEpubInfoSource::sharedInstance();
}

bool DXPDFPlugin::isPdfURL(const OBURL* url) {
    // The test covers the URL alone and does not read the file. The extension is compared without
    // regard to case, so "Report.PDF" passes, while a null URL or a web address ending in .pdf
    // does not.
    return url && url->isFileURL() && strcasecmp(url->pathExtension().c_str(), "pdf") == 0;
}

Ref<OBObject> DXPDFPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary&) {
    // The helper carries the URL, which the view controller request later reads back from it.
    return DXPluginDelegateInstance::makeWithDelegate_forURL(Ref<OBObject>(this), Ref(url));
}

Ref<OBObject> DXPDFPlugin::sharedAnnotationProvider() {
    std::lock_guard hold(_lock);
    // The reference is copied while the lock is held, so a setter on another thread cannot release
    // the provider in between.
    return _sharedAnnotationProvider;
}

void DXPDFPlugin::setSharedAnnotationProvider(Ref<OBObject> provider) {
    std::lock_guard hold(_lock);
    _sharedAnnotationProvider = std::move(provider);
}

Ref<OBObject> DXPDFPlugin::helper_annotationProviderForURL(OBObject* helper, OBURL* url) {
    // The provider is fetched first and the lock is released before the call, so the callee may
    // use the property without a deadlock.
    return DXBookInfoAssetPlugin::annotationProviderForHelper_url_sharedProvider(helper, url, sharedAnnotationProvider());
}

// --- Metadata and the book's cache -----------------------------------------------------------------

OBValue DXPDFPlugin::helper_metadataForKey_forURL(OBObject*, const std::string& key, OBURL* url) {
    if (!isPdfURL(url)) return {};
    // The collection name and the cover effect are the same for every PDF, so they are answered
    // without asking the database.
    if (key == DXHelperStringMetadataDefaultCollectionNameKey) return OBValue("PDF");
    if (key == DXHelperStringMetadataCoverArtEffectKey) return OBValue(std::string(DXHelperStringMetadataCoverArtEffectEdgeSpiralValue));
    return bookDatabase()->metadataForKey_forURL(key, url);
}

void DXPDFPlugin::helper_setMetadata_forKey_forURL(OBObject*, const OBValue& value, const std::string& key, OBURL* url) {
    if (isPdfURL(url)) bookDatabase()->setMetadata_forKey_forURL(value, key, url);
}

void DXPDFPlugin::helper_deletePersistentCacheForURL(OBObject*, OBURL* url) {
    bookDatabase()->resetBookForURL(url);
    // Open documents are dropped along with the record, so that the next open does not reuse one
    // loaded earlier.
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

void DXPDFPlugin::helper_updateCachedURLFrom_to(OBObject*, OBURL* from, OBURL* to) {
    bookDatabase()->updateCachedURLFrom_to(from, to);
    // Cached documents may have been opened under the old URL, so they are dropped once the
    // database knows the new one.
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

// --- Cover ----------------------------------------------------------------------------------------

std::string DXPDFPlugin::coverFailureKey(const OBURL* url) {
    // The system version is part of the key, so a system update produces a new key and a cover
    // that failed before gets another try.
    return "CoverFailure-" + (url ? url->absoluteString() : std::string()) + "-" + PSDevice::currentDevice()->systemVersion();
}

Ref<UXImage> DXPDFPlugin::renderCover(const OBURL* url) {
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForURL(url);
    Ref<GFPDFViewDocument> document = entry ? entry->document() : nullptr;
    // Without a document there is nothing to render, and no failure mark has been written yet.
    if (!document) return nullptr;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    const std::string key = coverFailureKey(url);
    // A render that ended the process once is not tried again on this system version.
    if (defaults->boolForKey(key)) return nullptr;
    // The entry's lock is held from here through the rendering, because the cached document is
    // shared with other users of the cache.
    std::lock_guard hold(entry->lock());
    // This check comes before the mark is set, so a protected file returns without being
    // remembered as a failure.
    if (PDFDocumentRequiresPassword(document->document().get())) return nullptr;
    // The mark is stored and flushed before rendering starts. If rendering ends the process, the
    // mark survives and the next call returns early; if rendering returns, it is removed below.
    defaults->setBool(true, key);
    defaults->synchronize();
    Ref<UXImage> cover;
    if (Ref<GFPDFViewPage> page = document->pageAtIndex(0)) {
        // The target size is the page's own crop box with its rotation taken into account, so the
        // cover keeps the proportions of the page as shown.
        const GFRect box = PDFPageGetBoxRectWithRotation(page->pdfPage().get(), GFPDFBox::Crop);
        cover = DXPdfPageRenderingCacheOperation::scalePdfPage_toSize_options(page.get(), box.size, 0);
    }
    // Reaching this line means that the process survived, so the mark goes even when no image came
    // out.
    defaults->removeObjectForKey(key);
    defaults->synchronize();
    return cover;
}

Ref<OBObject> DXPDFPlugin::helper_coverImageForURL(OBObject*, OBURL* url) {
    return isPdfURL(url) ? Ref<OBObject>(renderCover(url)) : nullptr;
}

// --- Opening ----------------------------------------------------------------------------------------

Ref<DXBookInfo> DXPDFPlugin::bookInfoForAssetAtURL_withMoc_error(OBURL* url, OBManagedObjectContext* context,
                                                                 Ref<OBError>* outError) {
    return bookDatabase()->bookInfoForURL_fromManagedObjectContext_error(url, context, outError);
}

Ref<DXBookInfo> DXPDFPlugin::updateBook_forCurrentURL(DXBookInfo* book, OBURL* url) {
    if (!book) return nullptr;
    const uint64_t size = url ? VQFileUtil::GetSize(url->path()) : 0;
    // A size of zero gives nothing to compare, so the record is kept as it is. Otherwise size
    // alone decides: a record of 1000 bytes is kept for a file of 1000 and replaced for one of
    // 1200.
    if (size == 0 || uint64_t(book->fileSize().longLongValue()) == size) return Ref<DXBookInfo>(book);
    // The file was replaced: its record is made and parsed afresh.
    OBManagedObjectContext* context = book->managedObjectContext();
    // The context was taken from the book beforehand, because the old record should not be relied
    // on after the reset.
    bookDatabase()->resetBookForURL(url);
    Ref<OBError> error;
    Ref<DXBookInfo> fresh = bookInfoForAssetAtURL_withMoc_error(url, context, &error);
    if (!fresh) return nullptr;
    // Storing the new size makes the next open find a match; without it the record would be reset
    // again each time.
    fresh->setFileSize(OBValue(int64_t(size)));
    // A failed save is logged, and the fresh record is still returned so that the book can open.
    if (context->hasChanges() && !context->save(&error))
        pluginLog()->error("Error updating book's file size: %@ -- %@", url->absoluteString(),
                           error ? error->description() : std::string());
    return fresh;
}

bool DXPDFPlugin::prepareCacheForBook(DXBookInfo* book) {
    if (!book) return false;
    DXPdfCache* cache = DXPdfCache::sharedInstance().get();
    Ref<DXPdfCacheObject> entry = cache->copyCacheObjectForBook(book);
    Ref<GFPDFViewDocument> document = entry ? entry->document() : nullptr;
    if (!document) return false;
    int64_t pages;
    bool locked;
    {
        // The lock covers just the questions put to the document and is released before the cache
        // is called again below.
        std::lock_guard hold(entry->lock());
        locked = document->isLocked();
        pages = locked ? 1 : document->pageCount();  // a locked file's pages are counted once it is open
    }
    // A locked file counts as one page and passes, so that it can get as far as the password
    // dialog. An unlocked file with no pages is rejected.
    if (pages <= 0) return false;
    cache->protectCacheForBook(book);
    // The reader asks for this document next: set aside, it is taken back rather than read again.
    Ref<OBURL> url = book->url();
    cache->clearNativeObjectCacheSettingAside(url ? url->path() : std::string());
    return true;
}

void DXPDFPlugin::sendError_toCompletion(Ref<OBError> error, DXViewControllerCompletion completion) {
    // The completion is posted even when the caller is already on the main queue, so it does not
    // run before the caller has returned.
    obDispatchAsync(obDispatchGetMainQueue(), [error, completion] {
        if (completion) completion(nullptr, error);
    });
}

void DXPDFPlugin::loadError(DXViewControllerCompletion completion, Ref<OBError> underlying) {
    OBDictionary info;
    // The code stays the general load failure, and the specific reason travels as the underlying
    // error when there is one. Unlike the method above, this one calls the completion directly, so
    // it must be invoked on the main queue.
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(Ref<OBObject>(underlying)));
    if (completion) completion(nullptr, OBError::make(std::string(AssetEngineErrorDomain), DXPDFPluginErrorLoadFailed, info));
}

// Why a file the cache could not open is no readable PDF: what the PDF layer says of it, a file without
// pages as a page it cannot read; null when it opens (it failed for want of memory or time).
Ref<OBError> DXPDFPlugin::unreadableReason(const OBURL* url) {
    if (!url) return nullptr;
    Ref<OBError> error;
    // The file is opened anew, independent of the cache, to obtain the error that the cache does
    // not pass on.
    Ref<GFPDFDocument> document = GFPDFDocument::makeWithPath(url->path(), &error);
    if (!document) return error ? error : OBError::make(std::string(GFPDFErrorDomain), GFPDFErrorOpen);
    std::lock_guard hold(document->lock());
    // A locked document is not judged by its page count, which matches the way the cache is
    // prepared.
    if (!document->isLocked() && document->pageCount() <= 0) return OBError::make(std::string(GFPDFErrorDomain), GFPDFErrorPage);
    return nullptr;
}

void DXPDFPlugin::sendViewControllerForBook_toCompletion(DXBookInfo* book, DXViewControllerCompletion completion) {
    // A maker set on the plug-in replaces the lookup by class name.
    Ref<OBObject> controller = _viewControllerMaker ? _viewControllerMaker(book) : pdfBookViewController(book);
    // The reading location is set before the controller is delivered, so the receiver gets it
    // already positioned. A controller without this selector is delivered as it is.
    if (controller && obRespondsToSelector(controller.get(), obSel("setLocation:")))
        obSendBoxed(controller.get(), obSel("setLocation:"), {OBValue(book->readingLocation())});
    Ref<OBError> error = controller ? nullptr : assetError(DXPDFPluginErrorLoadFailed);
    obDispatchAsync(obDispatchGetMainQueue(), [controller, error, completion] {
        if (completion) completion(controller, error);
    });
}

void DXPDFPlugin::helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                              DXViewControllerCompletion completion) {
    auto* instance = dynamic_cast<DXPluginDelegateInstance*>(helper);
    Ref<OBURL> url = instance ? instance->url() : nullptr;
    if (!isPdfURL(url.get())) return;  // the registry sends only PDF files here
    // The strong reference keeps the plug-in alive until the background work and the main-queue
    // step after it are done.
    Ref<DXPDFPlugin> self(this);
    // The options arrive by reference and may be gone when the block runs, so the one value needed
    // is copied now.
    const OBValue preorder = options[DXHelperNumberIsPreorderKey];
    obDispatchAsync(obDispatchGetGlobalQueue(), [self, url, preorder, completion] {
        Ref<OBManagedObjectContext> context = self->bookDatabase()->newManagedObjectContext();
        Ref<OBError> error;
        Ref<DXBookInfo> book = self->bookInfoForAssetAtURL_withMoc_error(url.get(), context.get(), &error);
        // A failed fetch leaves the book null, which this call accepts and passes on as null.
        book = self->updateBook_forCurrentURL(book.get(), url.get());
        Ref<OBManagedObjectID> bookID;
        bool readable = false;
        if (book) {
            book->setIsPreorder(preorder);
            // The save comes before the ID is handed over, because the main queue looks the record
            // up in another context, which cannot see unsaved changes.
            if (context->hasChanges()) context->save(nullptr);
            bookID = Ref<OBManagedObjectID>(book->objectID());
            readable = self->prepareCacheForBook(book.get());
        }
        // The record is let go before its context is reset, so that no reference to an invalidated
        // object remains.
        book = nullptr;
        context->reset();
        if (!readable) {
            // The reason is worked out here on the background queue because it reads the file
            // again. It is null when the file does open, and the load error then carries no
            // underlying error.
            Ref<OBError> reason = unreadableReason(url.get());
            obDispatchAsync(obDispatchGetMainQueue(), [completion, reason] { loadError(completion, reason); });
            return;
        }
        obDispatchAsync(obDispatchGetMainQueue(), [self, bookID, completion] { self->openOnMainQueue(bookID, completion); });
    });
}

void DXPDFPlugin::openOnMainQueue(Ref<OBManagedObjectID> bookID, DXViewControllerCompletion completion) {
    if (!bookID) return sendError_toCompletion(nullptr, completion);
    Ref<OBManagedObjectContext> context = bookDatabase()->newManagedObjectContext();
    Ref<OBError> error;
    // Managed objects belong to their context, so the record is fetched again by ID instead of
    // being carried over from the background queue.
    Ref<DXBookInfo> book = obCast<DXBookInfo>(context->existingObjectWithID_error(bookID.get(), &error));
    if (!book) return sendError_toCompletion(error ? error : assetError(DXPDFPluginErrorLoadFailed), completion);
    // The password question comes before the view controller is made, so a protected book gets its
    // controller only after a correct password.
    if (book->isPasswordDialogNeeded()) return showPasswordDialogForBook_withCompletion(book.get(), completion);
    sendViewControllerForBook_toCompletion(book.get(), completion);
}

// --- Password ----------------------------------------------------------------------------------------

void DXPDFPlugin::showPasswordDialogForBook_withCompletion(DXBookInfo* book, DXViewControllerCompletion completion) {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Protected_PDF_Ttile"), localized("Protected_PDF_Message"), UXAlertControllerStyleAlert);
    Ref<DXPDFPlugin> self(this);
    Ref<DXBookInfo> record(book);
    // The record lives in its context: both go along until the reader holds them.
    Ref<OBManagedObjectContext> context(book->managedObjectContext());
    // The alert owns its actions and they own their handlers, so a strong reference to the alert
    // inside a handler would form a cycle and keep it alive.
    Weak<UXAlertController> weakAlert(alert.get());
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Cancel"), UXAlertActionStyleCancel,
                                                                  [completion](UXAlertAction*) {
                                                                      sendError_toCompletion(assetError(DXPDFPluginErrorCancelled), completion);
                                                                  })
                         .get());
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(
                         localized("OK"), UXAlertActionStyleDefault,
                         [self, record, context, weakAlert, completion](UXAlertAction*) {
                             Ref<UXAlertController> shown = weakAlert.lock();
                             // If the alert is gone or has no field, the password is taken as
                             // empty and goes through the same check as a typed one.
                             std::string password = shown && !shown->textFields().empty() ? shown->textFields().back()->text()
                                                                                          : std::string();
                             // The dialog has gone (choosing dismisses it): what comes next starts afresh.
                             obDispatchAsync(obDispatchGetMainQueue(), [self, record, context, password, completion] {
                                 self->tryPassword(record.get(), password, completion);
                             });
                         })
                         .get());
    alert->addTextFieldWithConfigurationHandler([](UXTextField* field) {
        field->setPlaceholder(localized("Protected_PDF_Password_Field"));
        field->setSecureTextEntry(true);
    });
    Ref<OBObject> appInfo = DXAssetEngine::appInfoMgr();
    DXAppInfoMgr* manager = DXAppInfoMgr::of(appInfo.get());
    Ref<OBObject> main = manager ? manager->mainViewController() : nullptr;
    // The cast gives null both for a missing controller and for one of another type, so one check
    // covers the two cases.
    auto* presenter = dynamic_cast<UXViewController*>(main.get());
    if (!presenter) {
        // Nobody can be asked: the open ends as if cancelled.
        sendError_toCompletion(assetError(DXPDFPluginErrorCancelled), completion);
        return;
    }
    presenter->presentViewController_animated_completion(alert.get(), true, {});
}

void DXPDFPlugin::tryPassword(DXBookInfo* book, const std::string& password, DXViewControllerCompletion completion) {
    // A wrong password shows a new dialog, and this repeats until the password is right or the
    // user cancels.
    if (!book->isCorrectPassword(password)) return showPasswordDialogForBook_withCompletion(book, completion);
    book->setPassword(password);
    // The parse comes after the password is set, because a locked file's contents, its page count
    // among them, cannot be read before.
    bookDatabase()->parseBook(book);
    Ref<OBError> error;
    // A failed save is only logged: the record in memory is complete enough to open the reader
    // now.
    if (OBManagedObjectContext* context = book->managedObjectContext(); context && context->hasChanges() && !context->save(&error))
        pluginLog()->error("Error Saving: %@", error ? error->description() : std::string());
    sendViewControllerForBook_toCompletion(book, completion);
}

void DXPDFPlugin::obRegister(OBRegistry& r) {
    using C = DXPDFPlugin;
    // These strings are the names by which other code reaches the methods at run time, so a
    // renamed method must keep its string or every sender has to change. The URL test is a class
    // method and can be asked without an instance.
    r.def<C, OBObject>("DXPDFPlugin")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("DXPlugin")
        .adopts("DXInstanceDelegate")
        .exposed("associatedAssetType", &C::associatedAssetType)
        .classMethod("associatedAssetType", &C::classAssociatedAssetType)
        .classMethod("isPdfURL:", &C::isPdfURL)
        .exposed("helperForURL:withOptions:", &C::helperForURL_withOptions)
        .property("sharedAnnotationProvider", &C::sharedAnnotationProvider, &C::setSharedAnnotationProvider)
        .exposed("helper:annotationProviderForURL:", &C::helper_annotationProviderForURL)
        .exposed("helper:setMetadata:forKey:forURL:", &C::helper_setMetadata_forKey_forURL)
        .exposed("updateBook:forCurrentURL:", &C::updateBook_forCurrentURL)
        .exposed("prepareCacheForBook:", &C::prepareCacheForBook)
        .exposed("bookInfoForAssetAtURL:withMoc:error:", &C::bookInfoForAssetAtURL_withMoc_error);
}
