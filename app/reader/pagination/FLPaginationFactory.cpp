/*
 * Each public call locks the weakly held controller first, then either builds a string from the
 * controller's state or wraps the job in an operation and hands it to one of the controller's two
 * queues. Results and prepare operations share the results queue, while the end of a batch goes to
 * the layout queue. When the controller is gone, the queuing calls do nothing and the key comes
 * back empty. No batch state is kept here, so whether a job is current is asked of the controller
 * each time.
 */
#include "app/reader/pagination/FLPaginationFactory.h"

#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationLayoutSentinelOperation.h"
#include "app/reader/pagination/FLPaginationPrepareOperation.h"
#include "app/reader/pagination/FLPaginationResultsOperation.h"

#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(FLPaginationFactory);

FLPaginationFactory::FLPaginationFactory(FLPaginationController* controller) : _paginationController(controller) {}

Ref<FLPaginationFactory> FLPaginationFactory::makeWithPaginationController(FLPaginationController* controller) {
    return adopt(new FLPaginationFactory(controller));
}

// Gives an empty Ref once the controller has been destroyed. Callers keep the result in a local,
// so the controller cannot go away halfway through a method.
Ref<FLPaginationController> FLPaginationFactory::paginationController() const { return _paginationController.lock(); }

std::string FLPaginationFactory::sizeString(double width, double height) {
    // %g drops trailing zeros and keeps six significant digits, so 320.0 prints as 320 and 320.5
    // stays 320.5.
    return obStringWithFormat("{%g, %g}", width, height);
}

std::string FLPaginationFactory::lookupKeyForStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) {
    Ref<FLPaginationController> controller = paginationController();
    // An empty string can only mean that the controller is gone, as a finished key has at least
    // its four semicolons.
    if (!controller) return {};
    // Without a configuration the size part stays "{0, 0}" and no scroll suffix is added.
    std::string size = sizeString(0, 0);
    std::string suffix;
    if (configuration) {
        const GFSize layout = configuration->layoutSize();
        size = sizeString(layout.width, layout.height);
        if (configuration->layout() == 3) suffix = "-hscroll";
        else if (configuration->layout() == 2) suffix = "-scroll";
    }
    // The suffix follows the revision with no separator. For key K, no sample, style S, 320 by
    // 480, line grid on, revision R and layout 3 this gives "K-0;S;{320, 480};1;R-hscroll"; with
    // neither style nor configuration and the grid off, "K-0;.;{0, 0};0;R".
    return obStringWithFormat("%@-%d;%@;%@;%d;%@%@", controller->bookDatabaseKey(), int(controller->isBookSample()),
                              style ? style->summaryString() : std::string("."), size,
                              int(FLFlowingBookPlistConfiguration::usePaginationLineGrid()), controller->paginationRevision(),
                              suffix);
}

bool FLPaginationFactory::isCurrent(const FLPaginationJob* job) const {
    Ref<FLPaginationController> controller = paginationController();
    // A job of generation 4 fails once the controller has moved to 5. A null job fails too, so
    // callers need no null test of their own.
    return controller && job && job->jobGeneration() == controller->jobGeneration();
}

void FLPaginationFactory::addToResultsQueue(OBOperation* operation) {
    if (Ref<FLPaginationController> controller = paginationController()) controller->resultsQueue()->addOperation(operation);
}

void FLPaginationFactory::addToLayoutQueue(OBOperation* operation) {
    if (Ref<FLPaginationController> controller = paginationController()) controller->layoutQueue()->addOperation(operation);
}

void FLPaginationFactory::addResultSentinel(FLPaginationJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    if (!controller || !job) return;
    // The temporary Ref keeps the new operation alive until the queue call returns.
    addToResultsQueue(FLPaginationResultsOperation::make(job, controller.get(), controller->bookAnnotationProvider()).get());
}

void FLPaginationFactory::addResultJob(FLPaginationRecordJob* job) { addResultSentinel(job); }

void FLPaginationFactory::addPrepareJob(FLPaginationBatchJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    if (!controller || !job) return;
    // Unlike the layout sentinel below, this queues a job of any generation.
    addToResultsQueue(FLPaginationPrepareOperation::make(job, controller.get(), controller->bookAnnotationProvider()).get());
}

void FLPaginationFactory::addLayoutCompleteJob(FLPaginationBatchEndJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    // The generation is compared only at queuing time; the controller may still move on before the
    // operation runs.
    if (!controller || !isCurrent(job)) return;
    addToLayoutQueue(FLPaginationLayoutSentinelOperation::make(job, controller.get(), controller->bookAnnotationProvider()).get());
}

void FLPaginationFactory::obRegister(OBRegistry& r) {
    r.def<FLPaginationFactory, OBObject>("FLPaginationFactory")
        .exposed("paginationController", &FLPaginationFactory::paginationController)
        .exposed("quit", &FLPaginationFactory::quit)
        .exposed("lookupKeyForStyle:geometry:", &FLPaginationFactory::lookupKeyForStyle_geometry)
        .exposed("addResultSentinel:", &FLPaginationFactory::addResultSentinel)
        .exposed("addResultJob:", &FLPaginationFactory::addResultJob)
        .exposed("addPrepareJob:", &FLPaginationFactory::addPrepareJob)
        .exposed("addLayoutJob:", &FLPaginationFactory::addLayoutJob)
        .exposed("addLayoutCompleteJob:", &FLPaginationFactory::addLayoutCompleteJob)
        .exposed("addTOCParseJob:", &FLPaginationFactory::addTOCParseJob)
        .exposed("addTOCResultJob:", &FLPaginationFactory::addTOCResultJob)
        .exposed("isStyleRequiredForPagination", &FLPaginationFactory::isStyleRequiredForPagination);
}
