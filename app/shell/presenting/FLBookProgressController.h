#pragma once
// The one short line that tells how far the user is in a book or audiobook: new, sample, started, a
// percentage, finished, or the listening time left. One shared instance per process, made by the
// first pre-warm with the annotation store reading progress comes from.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class DXAnnotationProvider;
class FLLibraryAsset;
class OBManagedObjectContext;
class OBRegistry;

using FLBookProgressCompletion = std::function<void(std::string)>;

class FLBookProgressController : public OBObject {
public:
    // "preWarmWithAnnotationProvider:": makes the shared instance once; later calls are ignored.
    static void preWarmWithAnnotationProvider(DXAnnotationProvider* provider);
    // The shared instance, or none before the pre-warm.
    static FLBookProgressController* sharedController();
    // "progressStringForLibraryAsset:completion:": in a new context of the shared provider.
    static void progressStringForLibraryAsset_completion(FLLibraryAsset* asset, FLBookProgressCompletion completion);
    // "progressStringForLibraryAsset:annotationMOC:completion:": in the caller's context. Before the
    // pre-warm nothing runs and the completion is not called.
    static void progressStringForLibraryAsset_annotationMOC_completion(FLLibraryAsset* asset, OBManagedObjectContext* moc,
                                                                      FLBookProgressCompletion completion);

    Ref<DXAnnotationProvider> annotationProvider() const;

    // A book's line from its progress (0…1; anything else reads as unknown).
    static std::string bookProgressString(bool isNew, double progress);
    // An audiobook's line from the seconds remaining, its duration and the playback rate.
    static std::string audiobookProgressString(bool isNew, double remaining, double duration, double rate);
    // The playback rate the now-playing screen keeps in the defaults, else 1.
    static double playbackRate();

    void _progressStringForLibraryAsset_annotationMOC_completion(FLLibraryAsset* asset, OBManagedObjectContext* moc,
                                                                 FLBookProgressCompletion completion);
    // The book's reading progress from its global annotation: 0 without exactly one, the largest double
    // when it holds no usable value.
    double _progressForAssetID_moc(const std::string& assetID, OBManagedObjectContext* moc);

    static void obRegister(OBRegistry&);

private:
    FLBookProgressController() = default;

    Weak<DXAnnotationProvider> _annotationProvider;
};
