/*
 * Supplies the PDF side of pagination: a key that names a stored result, and the operation that
 * computes one. Registration ties the factory to the PDF content type, so a pagination controller
 * gets it for such a book. The book's url is taken once at construction and then serves both the
 * size lookup and the layout operation.
 */
#include "app/reader/pdf/PdfPaginationFactory.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pdf/FLPdfPaginationLayoutOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(PdfPaginationFactory);

PdfPaginationFactory::PdfPaginationFactory(FLPaginationController* controller) : FLPaginationFactory(controller) {
    if (DXBookInfo* book = controller ? controller->book() : nullptr) _url = book->url();
}

Ref<PdfPaginationFactory> PdfPaginationFactory::makeWithPaginationController(FLPaginationController* controller) {
    return adopt(new PdfPaginationFactory(controller));
}

std::string PdfPaginationFactory::lookupKeyForStyle_geometry(ContentStyle*, FLFlowingBookPlistConfiguration*) {
    Ref<FLPaginationController> controller = paginationController();
    if (!controller) return {};
    Ref<OBError> error;
    OBDictionary attributes =
        _url ? OBFileManager::defaultManager()->attributesOfItemAtPath(_url->path(), &error) : OBDictionary();
    // A missing url yields an empty dictionary, so it ends in the same branch as a file whose
    // attributes cannot be read.
    const OBValue& size = attributes[OBFileSize];
    if (size.isNull()) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Pagination");
        log->error("Error getting size for PDF: %@", error ? error->localizedDescription() : std::string("no file"));
        return obStringWithFormat("%@-%@", controller->bookDatabaseKey(), controller->paginationRevision());
    }
    // A file of 2048 bytes gives a key ending in "-2048", so a replacement of another size gets a
    // new key and is counted again.
    return obStringWithFormat("%@-%@-%llu", controller->bookDatabaseKey(), controller->paginationRevision(),
                              uint64_t(size.longLongValue()));
}

void PdfPaginationFactory::addLayoutJob(FLPaginationLayoutJob* job) {
    Ref<FLPaginationController> controller = paginationController();
    // A job that is no longer current is dropped here, before any operation is made for it.
    if (!controller || !isCurrent(job)) return;
    Ref<FLPdfPaginationLayoutOperation> operation =
        FLPdfPaginationLayoutOperation::make(job, controller.get(), controller->bookAnnotationProvider());
    // The url has to be set before the operation is queued, since a queued operation may start at
    // once.
    operation->setUrl(_url.get());
    addToLayoutQueue(operation.get());
}

void PdfPaginationFactory::obRegister(OBRegistry& r) {
    using C = PdfPaginationFactory;
    r.def<C, FLPaginationFactory>("PdfPaginationFactory")
        .factory(nullptr)
        .property("url", &C::url, &C::setUrl);
    FLPaginationController::registerFactoryForContentType(
        DXBookContentTypePdf,
        [](FLPaginationController* controller) -> Ref<FLPaginationFactory> { return makeWithPaginationController(controller); });
}
