#pragma once
// The base of every pagination operation: the job it carries, a private store
// context on the book database and one on the annotation store (both made and
// saved on the operation's own thread), and a link to the controller that does
// not retain it. Cancelling clears the link, so a cancelled operation finds
// its generation stale from then on.

#include "platform/dispatch/OBOperation.h"

#include <mutex>
#include <string>
#include <vector>

class DXAnnotationProvider;
class DXBookInfo;
class FLDocument;
class FLPaginationJob;
class FLPaginationOperationController;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBPersistentStoreCoordinator;

class FLPaginationOperation : public OBOperation {
public:
    // "init:paginationOperationController:annotationProvider:"
    static Ref<FLPaginationOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);
    ~FLPaginationOperation() override;

    FLPaginationJob* job() const noexcept { return _job.get(); }
    bool isJobGenerationValid();
    virtual void execute() {}
    void cancel();  // dispatched
    virtual bool needsBookManagedObjectContext() { return true; }
    OBManagedObjectContext* operationMoc() const noexcept { return _operationMoc.get(); }
    OBManagedObjectContext* backgroundThreadAnnotationsMoc();
    DXAnnotationProvider* annotationProvider() const noexcept { return _annotationProvider.get(); }
    OBManagedObjectID* bookObjectID() const noexcept { return _bookObjectID.get(); }
    const std::string& bookDatabaseKey() const noexcept { return _bookDatabaseKey; }
    // The controller while the link holds (the object adopting the protocol), or null.
    Ref<OBObject> paginationOperationController() const;
    // The book record refetched in the operation's context, or null (logged with its underlying errors).
    Ref<DXBookInfo> fetchBook();

    // The book's linear documents in the operation's context, ascending ordinal.
    std::vector<Ref<FLDocument>> linearDocuments(const std::string& databaseKey);

    // Logs the error and every error it carries underneath.
    static void logErrorRecursively(const std::string& what, const OBError* error);

    static void obRegister(OBRegistry&);

protected:
    FLPaginationOperation(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);
    void impl_main();
    void impl_cancel();
    void clearControllerLink();
    // Calls the function with the controller's protocol when the link holds; false otherwise.
    template <class F>
    bool withController(F&& f) const {
        Ref<OBObject> object = paginationOperationController();
        auto* controller = protocolOf(object.get());
        if (!controller) return false;
        f(*controller);
        return true;
    }
    static FLPaginationOperationController* protocolOf(OBObject* object);
    // Asserts the queue thread: the store work of the operations never runs on the main thread.
    static bool assertNotMainThread(const char* method);

private:
    Ref<FLPaginationJob> _job;
    Ref<OBPersistentStoreCoordinator> _psc;
    Ref<OBManagedObjectContext> _operationMoc;
    Ref<OBManagedObjectContext> _backgroundThreadAnnotationsMoc;
    Ref<OBManagedObjectID> _bookObjectID;
    std::string _bookDatabaseKey;
    mutable std::mutex _linkLock;
    Weak<OBObject> _paginationOperationController;
    Ref<DXAnnotationProvider> _annotationProvider;
};
