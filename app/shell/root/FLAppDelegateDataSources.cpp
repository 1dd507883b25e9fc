/*
 * Builds the library's sources in one pass, wires them to each other, ranks them and hands them
 * out as one array. Construction runs in a fixed order: the plist sources are made before any
 * wiring, because the handlers copy the references they find at that moment. Reloads then flow
 * from the download, importing, proofing and desktop-sync sources into the plist sources through
 * those handlers. A source that was not made stays null and is skipped at each use, while the
 * cloud pair sits behind an object that is always created.
 */
#include "app/shell/root/FLAppDelegateDataSources.h"

#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourceMediaLibrary.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourcePlistImporting.h"
#include "app/library/datasources/FLLibraryDataSourceProofing.h"
#include "app/library/datasources/FLLibraryDataSourceSeries.h"
#include "app/library/datasources/FLLibraryDataSourceYFAsset.h"
#include "app/library/datasources/store/FLLibraryDataSourceVSDownload.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolanoPreorders.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolanoPurchases.h"
#include "app/library/datasources/ubiquity/FLLibraryCloudSources.h"
#include "app/store/FLStoreController.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourcePerformance.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/PSNotifyCenter.h"

#include <set>

namespace {

using Plist = FLLibraryDataSourcePlist;

// Reloads each source that was made, in the order given.
std::function<void()> reloading(std::vector<Ref<Plist>> sources) {
    // The closure owns its copy of the list, so it stays valid after the caller's vector is gone
    // and keeps the listed sources alive as long as the handler is held. Sources assigned to the
    // members later would not be seen.
    return [sources = std::move(sources)] {
        for (const auto& source : sources)
            if (source) source->reload();
    };
}

template <class Source>
void giveRank(const Ref<Source>& source, int64_t rank) {
    if (source) source->setRank(rank);
}

template <class Source>
void append(std::vector<Ref<OBObject>>& sources, const Ref<Source>& source) {
    // Sources of unrelated classes are stored through their common base so that one array can hold
    // them. A null one adds no slot, so the array has no gaps to test for.
    if (source) sources.push_back(Ref<OBObject>(source.get()));
}

}  // namespace

FLAppDelegateDataSources::FLAppDelegateDataSources(OBObject* cache, Ref<VXUbiquityStatusMonitor> booksMonitor,
                                                   Ref<VXUbiquityStatusMonitor> courseMonitor) {
    // The kinds go from a list into a set, which drops repeats and the original order: a, b, a
    // becomes the two entries a and b.
    const std::vector<std::string> kinds = FLStoreController::supportedDownloadKinds();
    _storeDownloads = FLLibraryDataSourceVSDownload::initWithSupportedDownloadKinds(std::set<std::string>(kinds.begin(), kinds.end()));
    _desktopSync = FLLibraryDataSourceYFAsset::make();
    _proofing = FLLibraryDataSourceProofing::make();
    _audiobooks = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
    // Has to run before both wiring calls and before the purchases source is made, since all of
    // them read the plist members. Wiring first would store null references in the handlers for
    // good.
    makePlistSources(cache);
    wireStoreDownloads();
    wireDesktopAndProofing();
    _purchases = FLLibraryDataSourceTolanoPurchases::make();
    if (_purchases && _desktopSynced) _purchases->setPlistWriter(_desktopSynced.get());
    // Both monitors are moved away here, so the parameters must not be used below this line.
    _cloud = std::make_unique<FLLibraryCloudSources>(std::move(booksMonitor), std::move(courseMonitor), cache);
    _preorders = FLLibraryDataSourceTolanoPreorders::make();
    if (_preorders) _preorders->setShouldReloadAfterAssetAdded(true);
    _series = FLLibraryDataSourceSeries::make();
    _performance = FLLibraryDataSourcePerformance::initWithResource(std::string(FLPerformanceResourceName));
    // Comes last because a source that is still null when ranks are given would be passed over
    // without notice.
    rank();
}

// Defined here rather than in the header because destroying the owned cloud sources needs their
// complete class, which the header only forward-declares.
FLAppDelegateDataSources::~FLAppDelegateDataSources() = default;

void FLAppDelegateDataSources::makePlistSources(OBObject* cache) {
    // Every plist source takes the cache as metadata provider, cover-image helper and metadata cache.
    _managed = Plist::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(cache, cache, cache);
    _untethered =
        Plist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(cache, cache, cache);
    // The importing source gets the untethered one as its delegate here and as its writer below,
    // so the untethered source has to exist by now.
    _importing = FLLibraryDataSourcePlistImporting::initWithMetadataCache_importingDelegate(cache, _untethered.get());
    if (_importing) {
        _importing->setPlistWriter(_untethered.get());
        _importing->setReloadCounterpartHandler(reloading({_untethered}));
    }
    _sample = Plist::sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(cache, cache, cache);
    _stashedSample =
        Plist::stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(cache, cache, cache);
    _desktopSynced =
        Plist::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(cache, cache, cache);
    _proofingPlist =
        Plist::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(cache, cache, cache);
    // Only the books the device's other programs read are announced when written.
    auto announce = [] { PSNotifyCenter::shared()->post(FLBooksPlistChangedNotification, false); };
    for (const auto& source : {_untethered, _sample, _desktopSynced})
        if (source) source->setDidWritePlistHandler(announce);
}

void FLAppDelegateDataSources::wireStoreDownloads() const {
    if (!_storeDownloads) return;
    Ref<Plist> untethered = _untethered, sample = _sample;
    // The handler captures two references instead of this object, so it does not depend on this
    // object's lifetime. A new generation goes to the untethered and sample books only, though
    // four plist sources are reloaded through the counterpart handler.
    _storeDownloads->setGenerationChangeHandler([untethered, sample](uint64_t generation) {
        for (const auto& source : {untethered, sample})
            if (source) source->setCurrentQueueGeneration(int64_t(generation));
    });
    if (_desktopSynced) _storeDownloads->setMelodexSyncedBooksPlistCleaner(_desktopSynced.get());
    _storeDownloads->setReloadCounterpartHandler(reloading({_untethered, _sample, _stashedSample, _desktopSynced}));
}

void FLAppDelegateDataSources::wireDesktopAndProofing() {
    if (_proofing && _proofingPlist) {
        _proofing->setPlistWriter(_proofingPlist.get());
        _proofing->setDataSourcePreRemovalHandler(reloading({_proofingPlist}));
    }
    if (!_desktopSync) return;
    Ref<Plist> synced = _desktopSynced, untethered = _untethered, sample = _sample;
    std::shared_ptr<MigrationRequest> migration = _migration;
    // The synced books reload whenever a sync reports back, even with false. The rest needs true
    // and a changed digest. For example, with true, untethered unchanged and sample changed, all
    // three reload and then the migration runs; with false, only the synced books reload.
    _desktopSync->setDataSourceSyncferryEndedHandler([synced, untethered, sample, migration](bool syncEnded) {
        if (synced) synced->reload();
        if (!syncEnded) return;
        // The sample books are asked only when the untethered ones did not change.
        const bool changed = (untethered && untethered->hasDigestChangedSinceFetch()) ||
                             (sample && sample->hasDigestChangedSinceFetch());
        if (!changed) return;
        for (const auto& source : {untethered, sample})
            if (source) source->reload();
        // The request is read through a shared pointer at the time of the call, so one set after
        // this wiring is still found. It is tested first because calling an empty std::function
        // throws.
        if (*migration) (*migration)();
    });
}

// Gives ranks to the fifteen sources held directly. The order of these calls has no effect, and a
// rank is separate from the position a source gets in orderedSources.
void FLAppDelegateDataSources::rank() const {
    giveRank(_importing, kFLLibraryDataSourcePlistImportingRank);
    giveRank(_storeDownloads, kFLLibraryDataSourceVSDownloadRank);
    giveRank(_desktopSync, kFLLibraryDataSourceYFAssetRank);
    giveRank(_proofing, kFLLibraryDataSourceProofingRank);
    giveRank(_audiobooks, kFLLibraryDataSourceMediaLibraryRank);
    giveRank(_managed, kFLLibraryDataSourcePlistManagedBooksRank);
    giveRank(_untethered, kFLLibraryDataSourcePlistUntetheredBooksRank);
    giveRank(_desktopSynced, kFLLibraryDataSourcePlistSyncedRank);
    giveRank(_proofingPlist, kFLLibraryDataSourcePlistProofingRank);
    giveRank(_purchases, kFLLibraryDataSourceTolanoPurchasesRank);
    // The cloud sources take theirs (385 and 405) when made.
    giveRank(_sample, kFLLibraryDataSourcePlistSampleRank);
    giveRank(_stashedSample, kFLLibraryDataSourcePlistStashedSampleRank);
    giveRank(_preorders, kFLLibraryDataSourceTolanoPreordersRank);
    giveRank(_performance, kFLLibraryDataSourcePerformanceRank);
    giveRank(_series, kFLLibraryDataSourceSeriesRank);
}

// Builds a new array at each call; the order of the lines below is the library's order. Positions
// shift when a source is missing: without the desktop-sync source, the proofing plist moves from
// index 3 to index 2, so callers should not rely on fixed indexes.
std::vector<Ref<OBObject>> FLAppDelegateDataSources::orderedSources() const {
    std::vector<Ref<OBObject>> sources;
    append(sources, _cloud->ubiquity());
    append(sources, _cloud->melodexU());
    append(sources, _desktopSync);
    append(sources, _proofingPlist);
    append(sources, _proofing);
    append(sources, _series);
    append(sources, _purchases);
    append(sources, _preorders);
    append(sources, _desktopSynced);
    append(sources, _untethered);
    append(sources, _managed);
    append(sources, _audiobooks);
    append(sources, _storeDownloads);
    append(sources, _importing);
    append(sources, _sample);
    append(sources, _stashedSample);
    append(sources, _performance);
    return sources;
}

void FLAppDelegateDataSources::libraryWasMade() const { _cloud->libraryWasMade(); }

void FLAppDelegateDataSources::attachDocumentsController(FLUbiquitousDocumentsController* controller) const {
    _cloud->attachDocumentsController(controller);
}

// Returns a plain pointer without ownership, null when that cloud source was not made.
OBObject* FLAppDelegateDataSources::ubiquity() const { return _cloud->ubiquity().get(); }
OBObject* FLAppDelegateDataSources::melodexU() const { return _cloud->melodexU().get(); }

void FLAppDelegateDataSources::desktopSyncEnded(bool syncEnded) const {
    if (!_desktopSync) return;
    // The handler is read back from the source, so this takes the same path as a real end of sync.
    // Nothing happens when none is set.
    if (auto handler = _desktopSync->dataSourceSyncferryEndedHandler()) handler(syncEnded);
}
