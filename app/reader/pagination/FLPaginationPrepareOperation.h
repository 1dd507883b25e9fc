#pragma once
// The first operation of every reflowable batch, on the prepare (results)
// queue: finds which spine documents still need layout under the batch's
// lookup key (no record yet, or annotations or history entries still without
// a page), gathers the anchors and annotations each layout must place, and
// queues one layout job per document, then the batch end. It also queues the
// table-of-contents parse while the book lacks its results, and repairs
// annotations whose stored document ordinal disagrees with their CFI.

#include "app/reader/pagination/FLPaginationOperation.h"

#include <cstdint>
#include <string>
#include <vector>

class FLPaginationBatchJob;
struct FLPaginationAnchor;

class FLPaginationPrepareOperation : public FLPaginationOperation {
public:
    struct DocumentEntry {
        std::string href;
        int32_t documentOrdinal = 0;
        bool hasTocElements = false;
        bool hasLandmarkElements = false;
        bool hasPhysicalElements = false;
    };

    static Ref<FLPaginationPrepareOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);

    FLPaginationBatchJob* batchJob() const;
    std::vector<DocumentEntry> _copyDocumentArray();
    std::vector<int32_t> _copyPaginatedArray();
    std::vector<FLPaginationAnchor> copyAnchorInfoForEntity_forHref_sortBy(const std::string& entity, const std::string& href,
                                                                           const std::string& sortKey);
    std::vector<int32_t> _copyUnpaginatedOrdinalsForAnnotations();
    std::vector<int32_t> _copyUnpaginatedOrdinalsForHistoryEntities();
    std::vector<DocumentEntry> copyUnpaginatedArray();
    std::vector<Ref<OBManagedObjectID>> _copyAnnotationObjectIDsForOrdinal(int32_t ordinal);
    void prepare();
    void execute() override;

    // The entries of a sorted array whose ordinal is not in the sorted list, in one pass.
    template <class T, class Ordinal>
    static std::vector<T> sortedDifference(const std::vector<T>& entries, const std::vector<int32_t>& minus, Ordinal ordinal) {
        std::vector<T> out;
        size_t j = 0;
        for (const T& e : entries) {
            const int32_t value = ordinal(e);
            while (j < minus.size() && minus[j] < value) ++j;
            if (j < minus.size() && minus[j] == value) continue;
            out.push_back(e);
        }
        return out;
    }

    static void obRegister(OBRegistry&);

private:
    using FLPaginationOperation::FLPaginationOperation;
    Ref<DXBookInfo> _book;
};
