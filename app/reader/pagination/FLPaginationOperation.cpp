/*
 * Runs one pagination job: main sets up a book-store context when the subclass wants one, calls
 * execute, saves what changed, then lets go of the contexts and the controller. The controller is
 * held weakly behind a lock, and cancel cuts that link at once. Subclasses put their work in
 * execute and can ask isJobGenerationValid before handing a result on. The annotation context is
 * separate: it is made on first use and saved through the annotation provider.
 */
#include "app/reader/pagination/FLPaginationOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLStoreQuery.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLPaginationOperation);

namespace {

const OBLog& paginationLog() {
    static Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Pagination");
    return *log;
}

// Takes the caller's own reference, so the operation's member is null afterwards. A failed save is
// logged and not passed on; the context is released either way.
void saveAndRelease(Ref<OBManagedObjectContext>& context, const char* what) {
    if (!context) return;
    if (context->hasChanges()) {
        Ref<OBError> error;
        if (!context->save(&error)) FLPaginationOperation::logErrorRecursively(what, error.get());
    }
    context = nullptr;
}

}  // namespace

FLPaginationOperation::FLPaginationOperation(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider)
    : _job(job), _paginationOperationController(controller), _annotationProvider(provider) {
    // Copied now because the controller is held weakly and may be gone when the operation runs. If
    // protocolOf gives null, the three stay empty and main makes no book context.
    if (auto* c = protocolOf(controller)) {
        _psc = c->persistentStoreCoordinator();
        _bookObjectID = c->bookObjectID();
        _bookDatabaseKey = c->bookDatabaseKey();
    }
}

FLPaginationOperation::~FLPaginationOperation() = default;

Ref<FLPaginationOperation> FLPaginationOperation::make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider) {
    return adopt(new FLPaginationOperation(job, controller, provider));
}

FLPaginationOperationController* FLPaginationOperation::protocolOf(OBObject* object) {
    return FLPaginationOperationController::of(object);
}

Ref<OBObject> FLPaginationOperation::paginationOperationController() const {
    // A cancel on another thread may clear the link at this moment, so the weak link is turned
    // into a strong reference under the lock.
    std::lock_guard guard(_linkLock);
    return _paginationOperationController.lock();
}

void FLPaginationOperation::clearControllerLink() {
    std::lock_guard guard(_linkLock);
    _paginationOperationController = nullptr;
}

// With a job of generation 4 and a controller already at 5 the answer is false. An operation
// without a job is never valid.
bool FLPaginationOperation::isJobGenerationValid() {
    uint64_t generation = 0;  // what an operation without its controller reads; no batch carries it
    withController([&](FLPaginationOperationController& c) { generation = c.jobGeneration(); });
    return _job && generation == _job->jobGeneration();
}

void FLPaginationOperation::cancel() { obSend<void>(this, OB_SEL("cancel")); }

void FLPaginationOperation::impl_cancel() {
    // The link goes first, so an operation that reads as cancelled has no controller left to hand
    // a result to.
    clearControllerLink();
    obSendSuper<void>(this, obClassOf<OBOperation>(), OB_SEL("cancel"));
}

bool FLPaginationOperation::assertNotMainThread(const char* method) {
    return OB_CHECK(!OBThread::isMainThread(), method, "Invalid parameter not satisfying: %s", "![OBThread isMainThread]");
}

// The operation owns the context, and the pointer is good only until main releases it after
// execute. Without a provider the result is null.
OBManagedObjectContext* FLPaginationOperation::backgroundThreadAnnotationsMoc() {
    if (OBThread::isMainThread()) {
        OB_REPORT("-[FLPaginationOperation backgroundThreadAnnotationsMoc]", "You cannot run this method in the main thread.");
        return nullptr;
    }
    if (!_backgroundThreadAnnotationsMoc && _annotationProvider)
        _backgroundThreadAnnotationsMoc = _annotationProvider->newManagedObjectContext();
    return _backgroundThreadAnnotationsMoc.get();
}

// Needs the context main makes, so it is for use inside execute, and the book belongs to that
// context. A missing context or identifier gives null silently, a missing record is logged, and an
// object of another class is reported.
Ref<DXBookInfo> FLPaginationOperation::fetchBook() {
    if (!_operationMoc || !_bookObjectID) return nullptr;
    Ref<OBError> error;
    Ref<OBManagedObject> object = _operationMoc->existingObjectWithID_error(_bookObjectID.get(), &error);
    if (!object) {
        logErrorRecursively("The book record is gone", error.get());
        return nullptr;
    }
    Ref<DXBookInfo> book = obCast<DXBookInfo>(object);
    if (!book) OB_REPORT("-[FLPaginationOperation fetchBook]", "bookInfo is not an DXBookInfo");
    return book;
}

std::vector<Ref<FLDocument>> FLPaginationOperation::linearDocuments(const std::string& databaseKey) {
    return FLStoreQuery::objectsAs<FLDocument>(_operationMoc.get(), "FLDocument",
                                               DXBookInfo::linearDocumentPredicateForDatabaseKey(databaseKey), "documentOrdinal");
}

void FLPaginationOperation::logErrorRecursively(const std::string& what, const OBError* error) {
    paginationLog().error("%@: %@", what, error ? error->description() : std::string("no error"));
    if (!error) return;
    // Store errors carry their parts under the detailed-errors key; others one underlying error.
    if (const OBValue* detailed = error->userInfo().find(OBDetailedErrorsKey))
        for (const OBValue& each : detailed->array())
            if (Ref<OBError> part = each.objectAs<OBError>()) paginationLog().error("  %@", part->description());
    // This chain is followed to its end, while detailed errors nested inside a part are not
    // opened. An error with two detailed parts and no underlying one gives three lines.
    for (Ref<OBError> under = error->underlyingError(); under; under = under->underlyingError())
        paginationLog().error("  %@", under->description());
}

void FLPaginationOperation::impl_main() {
    if (needsBookManagedObjectContext() && _psc) {
        // Made here and not in the constructor, because a confinement context belongs to the
        // thread that works with it, and that is the one running main.
        _operationMoc = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        _operationMoc->setPersistentStoreCoordinator(_psc.get());
        // What the store holds wins over anything this context changed.
        _operationMoc->setMergePolicy(OBRollbackMergePolicyType);
    }
    // An operation cancelled before it starts skips the work but still goes through the clean-up
    // below.
    if (!isCancelled()) execute();
    saveAndRelease(_operationMoc, "Saving the page counts failed");
    if (_backgroundThreadAnnotationsMoc && _backgroundThreadAnnotationsMoc->hasChanges() && _annotationProvider)
        _annotationProvider->saveManagedObjectContext(_backgroundThreadAnnotationsMoc.get());
    _backgroundThreadAnnotationsMoc = nullptr;
    clearControllerLink();
}

// execute and needsBookManagedObjectContext are virtual, so a send by name reaches a subclass's
// override without a registration of its own.
void FLPaginationOperation::obRegister(OBRegistry& r) {
    r.def<FLPaginationOperation, OBOperation>("FLPaginationOperation")
        .dispatched("main", &FLPaginationOperation::impl_main)
        .dispatched("cancel", &FLPaginationOperation::impl_cancel)
        .exposed("job", &FLPaginationOperation::job)
        .exposed("isJobGenerationValid", &FLPaginationOperation::isJobGenerationValid)
        .exposed("execute", &FLPaginationOperation::execute)
        .exposed("needsBookManagedObjectContext", &FLPaginationOperation::needsBookManagedObjectContext)
        .exposed("backgroundThreadAnnotationsMoc", &FLPaginationOperation::backgroundThreadAnnotationsMoc)
        .exposed("annotationProvider", &FLPaginationOperation::annotationProvider)
        .exposed("bookObjectID", &FLPaginationOperation::bookObjectID)
        .exposed("bookDatabaseKey", &FLPaginationOperation::bookDatabaseKey)
        .exposed("paginationOperationController", &FLPaginationOperation::paginationOperationController);
}
