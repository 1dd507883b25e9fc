#pragma once
// The textbook's annotation serialisation manager: the common one with one decision added. Annotations made
// in a strictly newer version of the book than the one on the device are not merged into it; the book's
// annotations are taken offline instead, so the older book keeps a store of its own.
//
// It also adopts the runtime protocol of the same name (the two operations below).

#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"

#include <string>

class OBRegistry;
class OBURL;

class HXAnnotationSerializationManager : public DXAnnotationSerializationManager {
public:
    // "annotationSerializationManagerWithAssetID:assetURL:bookVersionString:pathToAssetContextDirectory:isManagedBook:".
    static Ref<OBObject> makeWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook(
        const std::string& assetID, const Ref<OBURL>& assetURL, const std::string& bookVersionString, const std::string& contextDirectory,
        bool isManagedBook);

    // "handleAnnotationProvider:willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion:assetAssetVersion:assetID:assetURL:":
    // the check below, copying the annotations when the book goes offline.
    void handleAnnotationProvider_willMergeVersionMismatchedAnnotationsWithIncomingAnnotationAssetVersion_assetAssetVersion_assetID_assetURL(
        OBObject* provider, const Ref<OBObject>& incomingVersion, const Ref<OBObject>& assetVersion, const std::string& assetID,
        const Ref<OBURL>& assetURL);
    // "wentOfflineAfterHandleAnnotationProvider:willEncounterAnnotationAssetVersion:assetAssetVersion:assetID:assetURL:copyIfGoingOffline:":
    // true when the incoming annotations are of a strictly newer book version and the book went offline now.
    bool wentOfflineAfterHandleAnnotationProvider_willEncounterAnnotationAssetVersion_assetAssetVersion_assetID_assetURL_copyIfGoingOffline(
        OBObject* provider, OBObject* incomingVersion, OBObject* assetVersion, const std::string& assetID, OBURL* assetURL,
        bool copyIfGoingOffline);

    static void obRegister(OBRegistry&);

    HXAnnotationSerializationManager() = default;
};
