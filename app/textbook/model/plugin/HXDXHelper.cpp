/*
 * Answers the reader's questions about one textbook: its cover, its metadata, its view controller,
 * and what happens when annotations were made against another version. A helper is built from a
 * URL or from a proof, and a proof, when present, takes over metadata and view controllers
 * completely. The other paths start from url(), which leads to the two descriptions fetched from
 * the shared plug-in and kept under one lock. Author, title and genre are looked up in the library
 * entry first and in the book's own description second.
 */
#include "HXDXHelper.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXBookInfoAssetPlugin.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/plugin/HXApplicationDelegate.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXAssetHelper.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(HXDXHelper);

Ref<HXDXHelper> HXDXHelper::makeWithURL_withOptions(Ref<OBURL> url, OBDictionary options) {
    Ref<HXDXHelper> helper = adopt(new HXDXHelper());
    helper->_url = std::move(url);
    helper->_options = std::move(options);
    return helper;
}

Ref<HXDXHelper> HXDXHelper::makeWithProofingHelper(Ref<OBObject> proof) {
    Ref<HXDXHelper> helper = adopt(new HXDXHelper());
    // _url stays null here until url() first gets one from the proof's asset.
    helper->_proofingHelper = std::move(proof);
    return helper;
}

Ref<OBURL> HXDXHelper::url() {
    std::lock_guard hold(_lock);
    // As long as no URL has been found, each call asks the proof again. The proof's asset method
    // runs with _lock held, so it must not call back into url() or either description getter: one
    // thread cannot take a std::mutex twice.
    if (!_url && _proofingHelper) {
        static const OBSel assetSel = obSel("asset");
        if (obRespondsToSelector(_proofingHelper.get(), assetSel))
            if (DXAssetProtocol* asset = DXAssetProtocol::of(obSend<Ref<OBObject>>(_proofingHelper.get(), assetSel).get()))
                _url = asset->url();
    }
    return _url;
}

Ref<HXBookDescription> HXDXHelper::bookDescription() {
    // url() takes _lock itself, so it has to return before this method locks. Calling it under the
    // lock would deadlock.
    Ref<OBURL> bookURL = url();
    std::lock_guard hold(_lock);
    // The lock is held across the fetch, so two threads arriving together cause a single fetch. A
    // null answer is not remembered, and the next call tries again.
    if (!_bookDescription && bookURL) _bookDescription = HXOrivanePubAssetPlugin::sharedPlugin()->descriptionForURL(bookURL.get());
    return _bookDescription;
}

Ref<OBObject> HXDXHelper::bookCoverDescription() {
    Ref<OBURL> bookURL = url();
    std::lock_guard hold(_lock);
    if (!_coverDescription && bookURL)
        _coverDescription = HXOrivanePubAssetPlugin::sharedPlugin()->coverDescriptionForURL(bookURL.get());
    return _coverDescription;
}

Ref<OBObject> HXDXHelper::helperCoverImage() {
    Ref<OBURL> bookURL = url();
    if (HXAsset::assetWithURL_assetID(bookURL, "")->isEpub()) return {};  // EPUB covers come from the EPUB side
    // A proof that names a cover path settles the matter: whatever its embeddedArtURL yields is
    // returned, even if that is no image, and the book folder is not looked at.
    if (!HXAssetHelper::stringOf(_proofingHelper.get(), "coverImagePath").empty())
        return HXAssetHelper::imageAtURLOf(_proofingHelper.get(), "embeddedArtURL");
    // An artwork file in the book folder wins over the cover description. If it yields no image,
    // control falls through to the description's embeddedArtURL.
    if (bookURL)
        if (Ref<UXImage> artwork =
                DXBookInfoAssetPlugin::coverImageWithContentsOfFile(bookURL->path() + "/" + std::string(kVXLibraryPlistArtworkName)))
            return artwork;
    return HXAssetHelper::imageAtURLOf(bookCoverDescription().get(), "embeddedArtURL");
}

// Any key other than author or title is answered with the genre, so callers must filter keys
// first, as helperMetadataForKey does. The result is empty when the library has no entry for the
// book.
std::string HXDXHelper::libraryString(const std::string& key) {
    const OBValue entry = HXBookDescription::libraryEntryForURL(url().get());
    if (entry.isNull()) return {};
    if (key == DXHelperStringMetadataAuthorKey) return VXLibraryPlist::authorFromPlistEntry(entry);
    if (key == DXHelperStringMetadataTitleKey) return VXLibraryPlist::titleFromPlistEntry(entry);
    return VXLibraryPlist::genreFromPlistEntry(entry);
}

OBValue HXDXHelper::helperMetadataForKey(const std::string& key) {
    static const OBSel proofSel = obSel("helperMetadataForKey:");
    // The proof's answer is final. If it lacks the method the result is a null value, and neither
    // the library nor the description is consulted.
    if (_proofingHelper)
        return obRespondsToSelector(_proofingHelper.get(), proofSel) ? obSend<OBValue>(_proofingHelper.get(), proofSel, key)
                                                                      : OBValue();
    // The asset ID is taken straight from the description, without the library step that the keys
    // below go through.
    if (key == DXHelperStringMetadataAssetIDKey) {
        Ref<HXBookDescription> description = bookDescription();
        return description ? OBValue(description->annotationID()) : OBValue();
    }
    const bool author = key == DXHelperStringMetadataAuthorKey, title = key == DXHelperStringMetadataTitleKey,
               genre = key == DXHelperStringMetadataGenreKey;
    // Past this line the key is one of three. Both libraryString and the last return rely on that,
    // since they treat whatever is neither author nor title as genre.
    if (!author && !title && !genre) return {};
    // An empty library value counts as missing. If the entry holds only the artist Lib and the
    // package names author Pkg and genre Earth, the author is Lib and the genre is Earth.
    if (std::string fromLibrary = libraryString(key); !fromLibrary.empty()) return OBValue(fromLibrary);
    Ref<HXBookDescription> description = bookDescription();
    if (!description) return {};
    return OBValue(author ? description->bookAuthor() : title ? description->bookTitle() : description->genre());
}

void HXDXHelper::helperDeletePersistentCache() {
    // The description supplies the directory's path, so without one nothing is removed. For a
    // proof it is the description of the proof's asset URL.
    Ref<HXBookDescription> description = bookDescription();
    if (description) HXApplicationDelegate::removeContextDirectory(description->contextDirectoryPath());
}

Ref<OBObject> HXDXHelper::helperViewControllerWithOptions_error(const OBDictionary& options, Ref<OBError>* error) {
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    // The proof path uses neither the options nor the error pointer, so *error stays as the caller
    // left it.
    if (_proofingHelper) return plugin->viewControllerForProof(_proofingHelper.get());
    return plugin->helper_viewControllerForURL_options_error(this, url().get(), options, error);
}

void HXDXHelper::helperViewControllerWithOptions_completion(const OBDictionary& options,
                                                            DXViewControllerCompletion completion) {
    // The controller is built and the completion run on the caller's thread before this method
    // returns. With an empty completion the controller is still built, then dropped.
    Ref<OBError> error;
    Ref<OBObject> controller = helperViewControllerWithOptions_error(options, &error);
    if (completion) completion(controller, error);
}

Ref<OBObject> HXDXHelper::helperViewController() {
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    // Here a book is opened through its description, not its URL, and the plug-in is handed null
    // when there is no description.
    return _proofingHelper ? plugin->viewControllerForProof(_proofingHelper.get())
                           : plugin->viewControllerForBook(bookDescription().get());
}

bool HXDXHelper::acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
    OBObject* provider, const std::string& version, const std::string& assetID, OBURL* url) {
    // The interface's method is spelt with Assert, and the class also registers the Asset
    // spelling. Forwarding keeps both names on one implementation.
    return acknowledgeAnnotationProvider_willMergeAnnotationsWithAssetVersionMismatch_assetID_assetURL(provider, version,
                                                                                                       assetID, url);
}

bool HXDXHelper::acknowledgeAnnotationProvider_willMergeAnnotationsWithAssetVersionMismatch_assetID_assetURL(
    OBObject* provider, const std::string& version, const std::string& assetID, OBURL* assetURL) {
    // An empty assetID is treated as a missing one: it is reported, and nothing is sent to the
    // manager.
    if (assetID.empty()) {
        RVU_ASSERT_FAILURE("-[HXDXHelper acknowledgeAnnotationProvider:willMergeAnnotationsWithAssetVersionMismatch:assetID:assetURL:]",
                           "invalid nil value for '%s'", "assetID");
        return false;
    }
    // Each colon takes one argument, in order: five in this selector and five in the next. The
    // obSend calls below must be kept in step with them.
    static const OBSel makeSel = obSel(
        "annotationSerializationManagerWithAssetID:assetURL:bookVersionString:pathToAssetContextDirectory:isManagedBook:");
    static const OBSel handleSel = obSel(
        "handleAnnotationProvider:willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion:"
        "assetAssetVersion:assetID:assetURL:");
    // The manager class is looked up by name at run time, so this code needs no header for it, and
    // if the class is not registered the method simply returns false.
    OBClass* managerClass = obClassNamed("HXAnnotationSerializationManager");
    Ref<HXBookDescription> description = bookDescription();
    if (!managerClass || !description || !obRespondsToSelector(managerClass, makeSel)) return false;
    // If the cast gives nothing, the book is passed on as not managed.
    Ref<HXAsset> asset = obCast<HXAsset>(description->asset());
    Ref<OBObject> manager = obSend<Ref<OBObject>>(managerClass, makeSel, assetID, Ref<OBURL>(assetURL),
                                                  description->bookVersionString(), description->contextDirectoryPath(),
                                                  asset && asset->isManagedBook());
    // The version argument belongs to the incoming annotations and goes first; the book's own
    // version follows. Swapping the two would tell the manager the mismatch the wrong way round.
    if (manager && obRespondsToSelector(manager.get(), handleSel))
        obSend<void>(manager.get(), handleSel, provider,
                     Ref<OBObject>(HXBookVersion::bookVersionWithVersionString(version)),
                     Ref<OBObject>(HXBookVersion::bookVersionWithVersionString(description->bookVersionString())), assetID,
                     Ref<OBURL>(assetURL));
    // This is also the result after the manager has been told, so a caller cannot learn from it
    // whether the message was delivered.
    return false;
}

void HXDXHelper::obRegister(OBRegistry& r) {
    using C = HXDXHelper;
    // The factory is null, so helpers come from the two make functions, which supply the URL or
    // the proof that the other methods depend on.
    r.def<C, OBObject>("HXDXHelper")
        .factory(nullptr)
        .adopts("DXHelper")
        .exposed("url", &C::url)
        .exposed("bookDescription", &C::bookDescription)
        .exposed("bookCoverDescription", &C::bookCoverDescription)
        .exposed("helperViewControllerWithOptions:error:", &C::helperViewControllerWithOptions_error)
        .exposed("helperViewController", &C::helperViewController)
        .exposed(kDXHelperAcknowledgeMergeSelector,
                 &C::acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL)
        .exposed("acknowledgeAnnotationProvider:willMergeAnnotationsWithAssetVersionMismatch:assetID:assetURL:",
                 &C::acknowledgeAnnotationProvider_willMergeAnnotationsWithAssetVersionMismatch_assetID_assetURL);
}
