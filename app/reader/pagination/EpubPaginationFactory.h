#pragma once
// The factory of reflowable and fixed-layout EPUB books: reflowable documents
// are laid out off screen one at a time, sharing one pulse event with the
// table-of-contents parse; a fixed-layout book is numbered from its document
// ordinals, one page each, under a key of the database key and the revision.

#include "app/reader/pagination/FLPaginationFactory.h"

#include <mutex>

class VXPulseEvent;

class EpubPaginationFactory : public FLPaginationFactory {
public:
    static Ref<EpubPaginationFactory> makeWithPaginationController(FLPaginationController* controller);

    void quit() override;
    std::string lookupKeyForStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) override;
    void addPrepareJob(FLPaginationBatchJob* job) override;
    void addLayoutJob(FLPaginationLayoutJob* job) override;
    void addTOCParseJob(FLEpubTOCParseJob* job) override;
    void addTOCResultJob(FLEpubTOCParseRecordJob* job) override;
    bool isStyleRequiredForPagination() override { return !_isFixedLayout; }
    // "pulseEvent": made on first use.
    VXPulseEvent* pulseEvent();
    bool isFixedLayout() const noexcept { return _isFixedLayout; }

    static void obRegister(OBRegistry&);

private:
    explicit EpubPaginationFactory(FLPaginationController* controller);

    std::mutex _eventLock;
    Ref<VXPulseEvent> _paginatingEvent;
    bool _isFixedLayout = false;
    bool _respectsPageBreaks = false;
    std::string _respectImageSizeClass;
    bool _respectImageSizeClassIsPrefix = false;
};
