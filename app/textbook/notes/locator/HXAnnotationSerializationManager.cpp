/*
 * Decides whether annotations made for a newer version of a book take that book's annotations
 * offline. Both provider callbacks share one path: the merge notice calls the other with copying
 * on and ignores its answer. That path turns the two versions into book versions, compares them,
 * checks that the asset is not offline already, and only then asks for it to be taken offline.
 * Registration at the end makes the factory and both callbacks reachable by selector.
 */
#include "HXAnnotationSerializationManager.h"

#include "app/textbook/model/HXBookVersion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

OB_REGISTERS(HXAnnotationSerializationManager);

namespace {

// A version as the callers hand it: the book's own type, or any object that tells its version string.
Ref<HXBookVersion> bookVersionOf(OBObject* value) {
    // Null in gives null out, and the caller treats a version it cannot read as no reason to go
    // offline.
    if (!value) return nullptr;
    if (auto* version = dynamic_cast<HXBookVersion*>(value)) return Ref<HXBookVersion>(version);
    // Looked up on the first call that gets this far and kept for later ones.
    static const OBSel versionString = obSel("versionString");
    // Asking first means an object of an unrelated type counts as unreadable instead of being sent
    // a message it does not know.
    if (!obRespondsToSelector(value, versionString)) return nullptr;
    return HXBookVersion::makeWithString(obSendBoxed(value, versionString).stringValue());
}

}  // namespace

Ref<OBObject> HXAnnotationSerializationManager::makeWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook(
    const std::string& assetID, const Ref<OBURL>& assetURL, const std::string& bookVersionString, const std::string& contextDirectory,
    bool isManagedBook) {
    // A missing URL is passed on as an empty string, so the null reference is not followed.
    return makeManager<HXAnnotationSerializationManager>(assetID, assetURL ? assetURL->absoluteString() : std::string(),
                                                         bookVersionString, contextDirectory, isManagedBook);
}

void HXAnnotationSerializationManager::
    handleAnnotationProvider_willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion_assetAssetVersion_assetID_assetURL(
        OBObject* provider, const Ref<OBObject>& incomingVersion, const Ref<OBObject>& assetVersion, const std::string& assetID,
        const Ref<OBURL>& assetURL) {
    (void)wentOfflineAfterHandleAnnotationProvider_willEncounterAnnotationAssetVersion_assetAssetVersion_assetID_assetURL_copyIfGoingOffline(
        provider, incomingVersion.get(), assetVersion.get(), assetID, assetURL.get(), true);
}

bool HXAnnotationSerializationManager::
    wentOfflineAfterHandleAnnotationProvider_willEncounterAnnotationAssetVersion_assetAssetVersion_assetID_assetURL_copyIfGoingOffline(
        OBObject* provider, OBObject* incomingVersion, OBObject* assetVersion, const std::string& assetID, OBURL*,
        bool copyIfGoingOffline) {
    // Either argument may be the book's own type or another object with a version string, so both
    // are converted before they are compared.
    Ref<HXBookVersion> incoming = bookVersionOf(incomingVersion), book = bookVersionOf(assetVersion);
    // The null tests must come first, as the comparison uses both. Strictly newer means that equal
    // versions return false, as does an incoming version older than the book's.
    if (!incoming || !book || !incoming->isStrictlyNewerThanBookVersion(book.get())) return false;
    // A repeated notice for the same asset stops here, so it is not copied or taken offline again.
    // False therefore does not mean the asset is online, only that this call did not take it
    // offline.
    if (isAssetOfflineWithAssetID(assetID)) return false;
    // A provider that is not a DXAnnotationProvider goes on as null. The result is the answer to
    // whether the asset went offline now.
    return protected_takeAssetOfflineWithProvider_assetID_copyData(dynamic_cast<DXAnnotationProvider*>(provider), assetID,
                                                                   copyIfGoingOffline);
}

void HXAnnotationSerializationManager::obRegister(OBRegistry& r) {
    using C = HXAnnotationSerializationManager;
    // Registered before the protocol below, which names it as its parent.
    r.protocol("DXAnnotationSerializationManager");
    r.protocol("HXAnnotationSerializationManager")
        .inherits("DXAnnotationSerializationManager")
        .required<void(OBObject*, const Ref<OBObject>&, const Ref<OBObject>&, const std::string&, const Ref<OBURL>&)>(
            "handleAnnotationProvider:willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion:"
            "assetAssetVersion:assetID:assetURL:")
        .required<bool(OBObject*, OBObject*, OBObject*, std::string, OBURL*, bool)>(
            "wentOfflineAfterHandleAnnotationProvider:willEncounterAnnotationAssetVersion:assetAssetVersion:"
            "assetID:assetURL:copyIfGoingOffline:");
    // The selectors here must match the protocol's letter for letter. The split literals join into
    // one string, so a colon lost at a break would give a different selector.
    r.def<C, DXAnnotationSerializationManager>("HXAnnotationSerializationManager")
        .adopts("HXAnnotationSerializationManager")
        .classMethod("annotationSerializationManagerWithAssetID:assetURL:bookVersionString:pathToAssetContextDirectory:isManagedBook:",
                     &C::makeWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook)
        .exposed("handleAnnotationProvider:willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion:"
                 "assetAssetVersion:assetID:assetURL:",
                 &C::handleAnnotationProvider_willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion_assetAssetVersion_assetID_assetURL)
        .exposed("wentOfflineAfterHandleAnnotationProvider:willEncounterAnnotationAssetVersion:assetAssetVersion:"
                 "assetID:assetURL:copyIfGoingOffline:",
                 &C::wentOfflineAfterHandleAnnotationProvider_willEncounterAnnotationAssetVersion_assetAssetVersion_assetID_assetURL_copyIfGoingOffline);
}
