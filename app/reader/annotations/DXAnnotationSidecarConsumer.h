#pragma once
// Reads the sister app's annotation sidecar and merges it into the annotation
// store: a record whose UUID the store lacks is inserted, one newer by a whole
// second than the stored annotation replaces it, a deleted or as-new stored one
// stands. The file is another app's: a record that is no dictionary, or has no
// UUID, is passed over; a file that is a link, larger than a bound, or not a
// property list of the expected kinds is logged and not merged at all.

#include "DXAnnotationSidecarProducer.h"

#include <set>

class DXAnnotationSidecarConsumer : public DXAnnotationSidecarProducer {
public:
    static Ref<DXAnnotationSidecarConsumer> initWithName(const std::string& name);

    static std::string doesNotExistTimestamp() { return "DidNotExist"; }
    // The most the merge reads of a sidecar.
    static constexpr uint64_t kMaximumSidecarBytes = 16ull << 20;

    // "mergeIntoAnnotationProvider:completionBlock:": merges, then calls the block.
    void mergeIntoAnnotationProvider_completionBlock(DXAnnotationProvider* provider, std::function<void()> block);

    std::string timestampCacheKey() const;
    // The file's modification time as "HH:mm:ss;yyyy-MM-dd", "DidNotExist" without a file.
    std::string fileTimestamp();
    void cacheTimestamp();
    void read();
    bool isChangedTimestamp() const { return true; }
    bool isChangedGeneration() const { return true; }
    const OBArray& bookmarks() const { return _bookmarks; }

    static std::vector<std::string> annotationUuidsFromDictionaryRepresentations(const OBArray& records);
    static std::vector<uint64_t> modificationDatesFromDictionaryRepresentations(const OBArray& records);
    // "acknowledgeMergingAnnotationsWithAssetVersionMismatch:assetID:provider:": once per pair and merge.
    bool acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID_provider(const std::string& assetVersion,
                                                                               const std::string& assetID,
                                                                               DXAnnotationProvider* provider);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit DXAnnotationSidecarConsumer(const std::string& name) : DXAnnotationSidecarProducer(name) {}
    void mergeBookmarks(DXAnnotationProvider* provider);

    OBArray _bookmarks;
    std::optional<std::string> _timestamp;
    std::set<std::string> _acknowledgedMismatchingAssetIDs;
};
