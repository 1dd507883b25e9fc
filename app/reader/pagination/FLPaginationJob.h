#pragma once
// Pagination work travels as jobs: small values that say what to do and carry
// the generation of the batch they belong to, so work of an older batch is
// told apart and dropped. The job family shares these files: the base job,
// the batch job the controller makes, the two sentinels that abort and close
// a batch, the layout job of one document, the record job that carries its
// results, and the two table-of-contents jobs.

// The fields are values the jobs own, so their headers come along.
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBURL.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/persist/OBManagedObjectID.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>


class FLJob : public OBObject {
public:
    bool isSentinel() const noexcept { return _sentinel; }
    void setSentinel(bool sentinel) { _sentinel = sentinel; }
    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    static void obRegister(OBRegistry&);

protected:
    explicit FLJob(std::string_view name, bool sentinel = false) : _sentinel(sentinel), _name(name) {}

private:
    bool _sentinel = false;
    std::string _name;
};

class FLPaginationJob : public FLJob {
public:
    // "init:"
    static Ref<FLPaginationJob> make(uint64_t generation) { return adopt(new FLPaginationJob({}, generation)); }
    uint64_t jobGeneration() const noexcept { return _jobGeneration; }
    void setJobGeneration(uint64_t generation) { _jobGeneration = generation; }
    void copyState(const FLPaginationJob& other) { _jobGeneration = other._jobGeneration; }

    static void obRegister(OBRegistry&);

protected:
    FLPaginationJob(std::string_view name, uint64_t generation, bool sentinel = false)
        : FLJob(name, sentinel), _jobGeneration(generation) {}

private:
    uint64_t _jobGeneration = 0;
};

class FLPaginationBatchJob : public FLPaginationJob {
public:
    static constexpr std::string_view kJobName = "Paginate-One";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLPaginationBatchJob> make(uint64_t generation) { return adopt(new FLPaginationBatchJob(kJobName, generation)); }

    std::string lookupKey;
    std::string bookDatabaseKey;
    Ref<ContentStyle> style;
    GFSize pageSize{};
    std::vector<Ref<FLHistoryEntity>> historyEntities;
    Ref<FLFlowingBookPlistConfiguration> configuration;

    void copyState(const FLPaginationBatchJob& other);

    static void obRegister(OBRegistry&);

protected:
    FLPaginationBatchJob(std::string_view name, uint64_t generation) : FLPaginationJob(name, generation) {}
};

class FLPaginationAbortJob : public FLPaginationJob {
public:
    static constexpr std::string_view kJobName = "Abort-Previous";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLPaginationAbortJob> make() { return adopt(new FLPaginationAbortJob()); }
    static void obRegister(OBRegistry&);

private:
    FLPaginationAbortJob() : FLPaginationJob(kJobName, 0, true) {}
};

class FLPaginationBatchEndJob : public FLPaginationJob {
public:
    static constexpr std::string_view kJobName = "Batch-End";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLPaginationBatchEndJob> make(uint64_t generation) { return adopt(new FLPaginationBatchEndJob(generation)); }
    static void obRegister(OBRegistry&);

private:
    explicit FLPaginationBatchEndJob(uint64_t generation) : FLPaginationJob(kJobName, generation, true) {}
};

// An anchor the layout places: a table-of-contents entry, a landmark or a printed page.
struct FLPaginationAnchor {
    std::string href;
    std::string name;
};

class FLPaginationLayoutJob : public FLPaginationBatchJob {
public:
    static constexpr std::string_view kJobName = "FLPaginationLayoutJob";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLPaginationLayoutJob> make(uint64_t generation) { return adopt(new FLPaginationLayoutJob(kJobName, generation)); }

    std::string href;
    Ref<OBURL> url;
    // The document's annotations, by store identifier in the annotation store.
    std::vector<Ref<OBManagedObjectID>> bookmarks;
    std::vector<FLPaginationAnchor> navigationInfoAnchors;
    std::vector<FLPaginationAnchor> landmarkAnchors;
    std::vector<FLPaginationAnchor> physicalPageAnchors;
    int32_t documentOrdinal = 0;

    void copyState(const FLPaginationLayoutJob& other);
    // "copyBatchState:": the batch's fields only, the document's left empty.
    void copyBatchState(const FLPaginationBatchJob& other);

    static void obRegister(OBRegistry&);

protected:
    FLPaginationLayoutJob(std::string_view name, uint64_t generation) : FLPaginationBatchJob(name, generation) {}
};

// Where an anchor was found: a page offset within its document.
struct FLPaginationAnchorResult {
    std::string fullHref;
    std::string name;
    int64_t documentOffset = 0;
};

struct FLPaginationBookmarkResult {
    Ref<OBManagedObjectID> objectID;
    OBRange range;  // pages of the annotation within the document
};

struct FLPaginationHistoryResult {
    Ref<FLHistoryEntity> entity;
    int64_t pageOffset = 0;
};

class FLPaginationRecordJob : public FLPaginationLayoutJob {
public:
    static constexpr std::string_view kJobName = "Record-One";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLPaginationRecordJob> make(uint64_t generation) { return adopt(new FLPaginationRecordJob(generation)); }

    uint64_t pageCount = 1;
    std::vector<FLPaginationBookmarkResult> bookmarkResults;
    std::vector<FLPaginationAnchorResult> navigationInfoResults;
    std::vector<FLPaginationAnchorResult> landmarkResults;
    std::vector<FLPaginationAnchorResult> physicalPageResults;
    std::vector<FLPaginationHistoryResult> historyResults;

    static void obRegister(OBRegistry&);

private:
    explicit FLPaginationRecordJob(uint64_t generation) : FLPaginationLayoutJob(kJobName, generation) {}
};

class FLEpubTOCParseJob : public FLPaginationBatchJob {
public:
    static constexpr std::string_view kJobName = "FLEpubTOCParseJob";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLEpubTOCParseJob> make(uint64_t generation) { return adopt(new FLEpubTOCParseJob(generation)); }
    Ref<OBURL> url;  // none when the book has no table-of-contents page
    static void obRegister(OBRegistry&);

private:
    explicit FLEpubTOCParseJob(uint64_t generation) : FLPaginationBatchJob(kJobName, generation) {}
};

class FLEpubTOCParseRecordJob : public FLPaginationBatchJob {
public:
    static constexpr std::string_view kJobName = "FLEpubTOCParseRecordJob";
    static std::string jobName() { return std::string(kJobName); }
    static Ref<FLEpubTOCParseRecordJob> make(uint64_t generation) { return adopt(new FLEpubTOCParseRecordJob(generation)); }
    bool isVertical = false;
    std::string tocIdCssRules;
    static void obRegister(OBRegistry&);

private:
    explicit FLEpubTOCParseRecordJob(uint64_t generation) : FLPaginationBatchJob(kJobName, generation) {}
};
