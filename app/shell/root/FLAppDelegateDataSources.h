#pragma once
// The library's seventeen sources as the launch makes them: each made from the delegate's
// metadata cache and cloud monitors, wired to the sources it writes to or reloads, given its
// rank, and handed over in the library's order. A source whose class could not make one is
// left out of the array and out of every handler that would call it: the launch goes on.

#include "platform/core/OBObject.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class FLLibraryCloudSources;
class FLLibraryDataSourceMediaLibrary;
class FLLibraryDataSourcePlist;
class FLLibraryDataSourcePlistImporting;
class FLLibraryDataSourceProofing;
class FLLibraryDataSourceSeries;
class FLLibraryDataSourceTolanoPreorders;
class FLLibraryDataSourceTolanoPurchases;
class FLLibraryDataSourceVSDownload;
class FLLibraryDataSourceYFAsset;
class FLLibraryDataSourcePerformance;
class FLUbiquitousDocumentsController;
class VXUbiquityStatusMonitor;

// The system-wide notice the plist sources' writes post.
inline constexpr std::string_view FLBooksPlistChangedNotification = "com.orivane.books.plist.changed";
// The app's resource of fixed performance-test books.
inline constexpr std::string_view FLPerformanceResourceName = "Performance-1";

class FLAppDelegateDataSources {
public:
    // What the desktop-sync source's ended handler does beyond the plist reloads: the cloud
    // migration queued on the library (the delegate gives it, holding itself weakly).
    using MigrationRequest = std::function<void()>;

    FLAppDelegateDataSources(OBObject* assetMetadataCache, Ref<VXUbiquityStatusMonitor> booksMonitor,
                             Ref<VXUbiquityStatusMonitor> courseMonitor);
    ~FLAppDelegateDataSources();

    // The documents controller made from the cloud-documents source and the untethered one: it
    // reports the source's uploads and hears of its first scan.
    void attachDocumentsController(FLUbiquitousDocumentsController* controller) const;
    void setMigrationRequest(MigrationRequest request) { *_migration = std::move(request); }

    // The ranked sources in the library's order, without those not made.
    std::vector<Ref<OBObject>> orderedSources() const;
    // Right after the library was made: the course-material source pre-warms.
    void libraryWasMade() const;

    const Ref<FLLibraryDataSourceVSDownload>& storeDownloads() const noexcept { return _storeDownloads; }
    const Ref<FLLibraryDataSourceYFAsset>& desktopSync() const noexcept { return _desktopSync; }
    const Ref<FLLibraryDataSourceProofing>& proofing() const noexcept { return _proofing; }
    const Ref<FLLibraryDataSourcePlist>& untethered() const noexcept { return _untethered; }
    const Ref<FLLibraryDataSourcePlist>& sample() const noexcept { return _sample; }
    const Ref<FLLibraryDataSourcePlist>& stashedSample() const noexcept { return _stashedSample; }
    const Ref<FLLibraryDataSourcePlist>& desktopSynced() const noexcept { return _desktopSynced; }
    const Ref<FLLibraryDataSourcePlist>& proofingPlist() const noexcept { return _proofingPlist; }
    const Ref<FLLibraryDataSourcePlistImporting>& importing() const noexcept { return _importing; }
    OBObject* ubiquity() const;
    OBObject* melodexU() const;

    // The desktop-sync source's ended handler, as given to it (also for tests).
    void desktopSyncEnded(bool syncEnded) const;

private:
    void makePlistSources(OBObject* cache);
    void wireStoreDownloads() const;
    void wireDesktopAndProofing();
    void rank() const;

    Ref<FLLibraryDataSourceVSDownload> _storeDownloads;
    Ref<FLLibraryDataSourceYFAsset> _desktopSync;
    Ref<FLLibraryDataSourceProofing> _proofing;
    Ref<FLLibraryDataSourceMediaLibrary> _audiobooks;
    Ref<FLLibraryDataSourcePlist> _managed, _untethered, _sample, _stashedSample, _desktopSynced, _proofingPlist;
    Ref<FLLibraryDataSourcePlistImporting> _importing;
    Ref<FLLibraryDataSourceTolanoPurchases> _purchases;
    Ref<FLLibraryDataSourceTolanoPreorders> _preorders;
    Ref<FLLibraryDataSourceSeries> _series;
    Ref<FLLibraryDataSourcePerformance> _performance;
    std::unique_ptr<FLLibraryCloudSources> _cloud;
    std::shared_ptr<MigrationRequest> _migration = std::make_shared<MigrationRequest>();
};
