/*
 * Makes the two cloud sources and wires them to the untethered books source. The blocks set in the
 * constructor look that source up at each call, through the library the calling source reports to,
 * so they can be set before a library exists. Either source may be null, and each later step
 * checks for that.
 */
#include "FLLibraryCloudSources.h"

#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"

namespace {

// The untethered books source of the library a source reports to, if any.
template <class Source>
Ref<FLLibraryDataSourcePlist> untetheredOf(const Weak<Source>& weak) {
    // Each step passes null on, and dynamic_cast of null is null. The result is therefore null
    // when the source or library is gone, when no source has the identifier, or when it has
    // another type.
    Ref<Source> source = weak.lock();
    Ref<FLLibrary> library = source ? source->library() : nullptr;
    Ref<OBObject> found =
        library ? library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier)) : nullptr;
    return Ref<FLLibraryDataSourcePlist>(dynamic_cast<FLLibraryDataSourcePlist*>(found.get()));
}

}  // namespace

FLLibraryCloudSources::FLLibraryCloudSources(Ref<VXUbiquityStatusMonitor> books, Ref<VXUbiquityStatusMonitor> course,
                                             OBObject* assetMetadataCache)
    : _ubiquity(FLLibraryDataSourceUbiquityVyn::initWithUbiquityStatusMonitor_assetMetadataCache(std::move(books), assetMetadataCache)),
      _melodexU(FLLibraryDataSourceMelodexUVyn::initWithUbiquityStatusMonitor(std::move(course))) {
    if (_ubiquity) {
        _ubiquity->setRank(kFLLibraryDataSourceUbiquityRank);
        // The block is handed to the source itself, so it holds the source weakly; a strong
        // reference could keep the source alive through its own block.
        Weak<FLLibraryDataSourceUbiquityVyn> weak(_ubiquity.get());
        _ubiquity->setMadeUbiquitousNotifyBlock([weak](const std::vector<std::string>& ids, std::function<void()> done) {
            Ref<FLLibraryDataSourcePlist> untethered = untetheredOf(weak);
            // done runs on both paths: at once when there is nothing to delete from, otherwise
            // after the deletion, whatever its result.
            if (!untethered) return done();
            untethered->deleteAssetIDs_completion(ids, [done](bool, Ref<OBError>) { done(); });
        });
    }
    if (_melodexU) {
        _melodexU->setRank(kFLLibraryDataSourceMelodexURank);
        Weak<FLLibraryDataSourceMelodexUVyn> weak(_melodexU.get());
        _melodexU->setReloadCounterpartHandler([weak] {
            if (Ref<FLLibraryDataSourcePlist> untethered = untetheredOf(weak)) untethered->reload();
        });
        _melodexU->setAddedAssetsNotifyBlock([weak](const std::vector<std::string>& ids) {
            if (Ref<FLLibraryDataSourcePlist> untethered = untetheredOf(weak)) untethered->reloadAssetsForAddingWithAssetIDs(ids);
        });
    }
}

std::vector<Ref<OBObject>> FLLibraryCloudSources::sources() const {
    std::vector<Ref<OBObject>> all;
    // A source that could not be made is left out, so the list holds no nulls.
    if (_ubiquity) all.push_back(_ubiquity);
    if (_melodexU) all.push_back(_melodexU);
    return all;
}

void FLLibraryCloudSources::libraryWasMade() const {
    if (_melodexU) _melodexU->preWarm();
}

void FLLibraryCloudSources::attachDocumentsController(FLUbiquitousDocumentsController* controller) const {
    if (!_ubiquity || !controller) return;
    _ubiquity->setUploadReporter(controller);
    _ubiquity->addMetadataQueryHandlingObserver(controller);
}
