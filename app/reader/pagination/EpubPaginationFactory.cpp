/*
 * Turns the jobs of a book's pagination into operations on a layout queue and a results queue. The
 * constructor reads the book's flags once, and the fixed-layout flag then picks between
 * picture-book operations and the reflowing path or the base class's handling. Reflowing layout
 * and contents parsing share one pulse event, which quit() pulses before the base class quits.
 */
#include "app/reader/pagination/EpubPaginationFactory.h"

#include "app/reader/pagination/FLEpubPaginationLayoutOperation.h"
#include "app/reader/pagination/FLEpubTOCParseOperation.h"
#include "app/reader/pagination/FLEpubTOCParseResultsOperation.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPictureBookPaginationLayoutOperation.h"
#include "app/reader/pagination/FLPictureBookPaginationOperation.h"

#include "app/mediacore/base/VXPulseEvent.h"
#include "app/reader/bookmodel/DXBookInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(EpubPaginationFactory);

EpubPaginationFactory::EpubPaginationFactory(FLPaginationController* controller) : FLPaginationFactory(controller) {
    // Without a controller or a book the flags keep their initial values.
    if (DXBookInfo* book = controller ? controller->book() : nullptr) {
        _isFixedLayout = book->isFixedLayout();
        _respectsPageBreaks = book->obeyPageBreaks();
        _respectImageSizeClass = book->respectImageSizeClass();
        _respectImageSizeClassIsPrefix = book->respectImageSizeClassIsPrefix();
    }
}

Ref<EpubPaginationFactory> EpubPaginationFactory::makeWithPaginationController(FLPaginationController* controller) {
    return adopt(new EpubPaginationFactory(controller));
}

VXPulseEvent* EpubPaginationFactory::pulseEvent() {
    // The lock makes the first call create the event and later ones, from whichever thread, get
    // the same one. The factory keeps the reference; callers get a borrowed pointer.
    std::lock_guard guard(_eventLock);
    if (!_paginatingEvent) _paginatingEvent = VXPulseEvent::make();
    return _paginatingEvent.get();
}

void EpubPaginationFactory::quit() {
    // Releases a layout blocked on the event.
    pulseEvent()->pulse();
    FLPaginationFactory::quit();
}

std::string EpubPaginationFactory::lookupKeyForStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) {
    if (!_isFixedLayout) return FLPaginationFactory::lookupKeyForStyle_geometry(style, configuration);
    Ref<FLPaginationController> controller = paginationController();
    // Style and geometry are left out for fixed pages, so a book key "B12" with revision "3" gives
    // "B12-3" at every text size. A missing controller gives an empty key.
    return controller ? obStringWithFormat("%@-%@", controller->bookDatabaseKey(), controller->paginationRevision()) : std::string();
}

void EpubPaginationFactory::addPrepareJob(FLPaginationBatchJob* job) {
    if (!_isFixedLayout) return FLPaginationFactory::addPrepareJob(job);
    // The local reference keeps the controller alive until the operation is built and queued.
    Ref<FLPaginationController> controller = paginationController();
    if (!controller || !job) return;
    addToResultsQueue(FLPictureBookPaginationOperation::make(job, controller.get(), controller->bookAnnotationProvider()).get());
}

void EpubPaginationFactory::addLayoutJob(FLPaginationLayoutJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    // Layout and parse jobs must pass isCurrent, while prepare and result jobs need only be
    // non-null.
    if (!controller || !isCurrent(job)) return;
    if (_isFixedLayout) {
        addToLayoutQueue(
            FLPictureBookPaginationLayoutOperation::make(job, controller.get(), controller->bookAnnotationProvider()).get());
        return;
    }
    Ref<FLEpubPaginationLayoutOperation> operation = FLEpubPaginationLayoutOperation::make(job, controller.get());
    // The event and flags are set before queueing, so the operation cannot start without them.
    operation->setEvent(pulseEvent());
    operation->setRespectsPageBreaks(_respectsPageBreaks);
    operation->setRespectImageSizeClass(_respectImageSizeClass);
    operation->setRespectImageSizeClassIsPrefix(_respectImageSizeClassIsPrefix);
    addToLayoutQueue(operation.get());
}

void EpubPaginationFactory::addTOCParseJob(FLEpubTOCParseJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    if (!controller || !isCurrent(job)) return;
    Ref<FLEpubTOCParseOperation> operation =
        FLEpubTOCParseOperation::make(job, controller.get(), controller->bookAnnotationProvider());
    // The same event as the layout operations get, so one pulse in quit() reaches both kinds.
    operation->setEvent(pulseEvent());
    addToLayoutQueue(operation.get());
}

void EpubPaginationFactory::addTOCResultJob(FLEpubTOCParseRecordJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    if (!controller || !job) return;
    // Fixed and reflowing books take this same path, on the results queue rather than the layout
    // queue that the parsing uses.
    addToResultsQueue(FLEpubTOCParseResultsOperation::make(job, controller.get(), controller->bookAnnotationProvider()).get());
}

void EpubPaginationFactory::obRegister(OBRegistry& r) {
    r.def<EpubPaginationFactory, FLPaginationFactory>("EpubPaginationFactory")
        .exposed("pulseEvent", &EpubPaginationFactory::pulseEvent)
        .exposed("isFixedLayout", &EpubPaginationFactory::isFixedLayout);
}
