#pragma once
// The base of every layout operation: once a document is laid out, it turns
// what the subclass answers about it (page count, where locations, anchors
// and annotations fall, its text) into a record job while the laid-out
// document is still at hand, feeds the book's text index and queues the
// record job for the results queue. The base answers nothing about a
// document; its own execute lays out one page.

#include "app/reader/pagination/FLPaginationOperation.h"

#include "app/reader/bookmodel/FLLocation.h"

#include "platform/core/OBRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FLPaginationLayoutJob;
struct FLPaginationAnchor;
struct FLPaginationAnchorResult;
struct FLPaginationBookmarkResult;
struct FLPaginationHistoryResult;

class FLPaginationLayoutOperation : public FLPaginationOperation {
public:
    static constexpr int64_t kNotFound = int64_t(OBNotFound);
    static constexpr OBRange kEmptyRange{OBNotFound, OBNotFound};
    // Past this a page count is not believed: the document is recorded as one page.
    static constexpr uint64_t kMaximumPageCount = 100000;

    static Ref<FLPaginationLayoutOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);

    FLPaginationLayoutJob* layoutJob() const;
    OBManagedObjectContext* layoutOperationMoc() const { return operationMoc(); }
    std::vector<FLPaginationHistoryResult> newHistoryEntityResultsArray();
    std::vector<FLPaginationBookmarkResult> newBookmarkPageArray();
    std::vector<FLPaginationAnchorResult> newPageLocationArrayWithAnchorInfos(const std::vector<FLPaginationAnchor>& anchors);
    std::vector<FLPaginationAnchorResult> newNavigationInfoAnchorArray();
    std::vector<FLPaginationAnchorResult> newLandmarkInfoAnchorArray();
    std::vector<FLPaginationAnchorResult> newPhysicalPageAnchorArray();
    // "layoutComplete:": the record job of the document, queued for recording.
    void layoutComplete(uint64_t pageCount);

    // What a subclass answers about the laid-out document.
    virtual int64_t pageOffsetForHref(const std::string&) { return kNotFound; }
    virtual OBRange pageRangeForLocation(FLLocation*) { return kEmptyRange; }
    virtual std::optional<std::string> pageTitleForLocation(FLLocation*) { return std::nullopt; }
    virtual std::optional<std::string> chapterTitleForLocation(FLLocation*) { return std::nullopt; }
    virtual std::optional<std::string> cfiForLocation(FLLocation*) { return std::nullopt; }
    virtual Ref<FLLocation> locationForCfi(const std::string&) { return nullptr; }
    virtual std::optional<std::string> text() { return std::nullopt; }
    void execute() override { layoutComplete(1); }

    // The count recorded for a measured one: 0, not measured or past the maximum give one page.
    static uint64_t recordablePageCount(uint64_t measured, const std::string& href);

    static void obRegister(OBRegistry&);

protected:
    using FLPaginationOperation::FLPaginationOperation;
    void feedTextIndex();
};
