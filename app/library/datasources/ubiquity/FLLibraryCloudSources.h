#pragma once
// The two cloud sources as the app makes them at launch, from the shell's books and
// course-material status monitors: the cloud-documents source tells the untethered books
// source to drop the entries of books it moved into the cloud, and the course-material
// source has it reload after each first result and add the course books it reports. Both
// blocks find the untethered source through the library the sources report to. The cloud
// documents controller takes the cloud-documents source as its books host.

#include "FLLibraryDataSourceMelodexUVyn.h"
#include "FLLibraryDataSourceUbiquityVyn.h"

#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"

#include <vector>

class FLUbiquitousDocumentsController;

class FLLibraryCloudSources {
public:
    FLLibraryCloudSources(Ref<VXUbiquityStatusMonitor> books, Ref<VXUbiquityStatusMonitor> course, OBObject* assetMetadataCache);

    const Ref<FLLibraryDataSourceUbiquityVyn>& ubiquity() const noexcept { return _ubiquity; }
    const Ref<FLLibraryDataSourceMelodexUVyn>& melodexU() const noexcept { return _melodexU; }
    // For the library's sources, ranked.
    std::vector<Ref<OBObject>> sources() const;
    // Right after the library was made from the sources: the course source pre-warms.
    void libraryWasMade() const;
    // The controller reports uploads and hears of the first scan; the source is its books host.
    void attachDocumentsController(FLUbiquitousDocumentsController* controller) const;

private:
    Ref<FLLibraryDataSourceUbiquityVyn> _ubiquity;
    Ref<FLLibraryDataSourceMelodexUVyn> _melodexU;
};
