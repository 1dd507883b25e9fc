#pragma once
// Moves a book's "modificationDate" forward to the newest time the user changed one of its
// annotations (deleted ones count), so sorting by recent activity reflects reading done on other
// devices. A book never modified since it was added takes the annotation date whatever it is. Its
// series container follows.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DXAnnotationProvider;
class FLLibrary;
class OBManagedObjectContext;
class OBRegistry;

class FLLibraryAssetModificationDateManager : public OBObject {
public:
    using Completion = std::function<void()>;
    // asset ID → its library row {"assetID", "modificationDate", "creationDate"}
    using LibraryRows = std::map<std::string, OBDictionary>;
    using Updates = std::map<std::string, OBDate>;

    // "initWithLibrary:annotationProvider:"
    static Ref<FLLibraryAssetModificationDateManager> initWithLibrary_annotationProvider(FLLibrary* library,
                                                                                        DXAnnotationProvider* provider);

    // None: every book. An empty list calls the block at once; otherwise the work and the block run on
    // a low-priority global queue.
    void resetModificationDateForAssetIDs_completion(std::optional<std::vector<std::string>> assetIDs, Completion completion);

    LibraryRows libraryAssetForAssetIDs_inManagedObjectContext(const std::optional<std::vector<std::string>>& assetIDs,
                                                              OBManagedObjectContext* context);
    OBArray annotationsForAssetIDs_inManagedObjectContext(const std::vector<std::string>& assetIDs,
                                                          OBManagedObjectContext* context);
    static Updates updatesFromLibraryAssets_annotations(const LibraryRows& assets, const OBArray& annotations);
    void consumeUpdates_inManagedObjectContext(const Updates& updates, OBManagedObjectContext* context);

    FLLibrary* library() const noexcept { return _library.get(); }
    DXAnnotationProvider* annotationProvider() const noexcept { return _annotationProvider.get(); }

    static void obRegister(OBRegistry&);

private:
    FLLibraryAssetModificationDateManager() = default;
    Ref<FLLibrary> _library;
    Ref<DXAnnotationProvider> _annotationProvider;
};
