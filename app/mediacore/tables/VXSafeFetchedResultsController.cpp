/*
 * Overrides the superclass's handler for context changes and runs that same handler inside
 * vx_performSafeAccess on the controller's context. The notification is passed on unchanged.
 */
#include "app/mediacore/tables/VXSafeFetchedResultsController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/OBManagedObjectContext+VXAdditions.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(VXSafeFetchedResultsController);

Ref<VXSafeFetchedResultsController>
VXSafeFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
    OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath, std::string cacheName) {
    Ref<VXSafeFetchedResultsController> c = adopt(new VXSafeFetchedResultsController());
    // When initialisation fails, the Ref releases the new object and the caller gets null, as with
    // a null request.
    if (!c->initWithFetchRequest(request, context, std::move(sectionNameKeyPath), std::move(cacheName))) return nullptr;
    return c;
}

VXSafeFetchedResultsController::~VXSafeFetchedResultsController() = default;

void VXSafeFetchedResultsController::impl__managedObjectContextDidChange(OBNotification* notification) {
    // Both references last until the guarded call returns, even if handling the change drops the
    // last outside one. The block captures by reference, so it must finish before this method
    // does.
    Ref<VXSafeFetchedResultsController> keep(this);
    Ref<OBNotification> held(notification);
    vx_performSafeAccess(managedObjectContext(), [&] {
        // Names the superclass explicitly; an ordinary send would arrive back at this override and
        // recurse.
        obSendSuper<void>(this, obClassOf<OBFetchedResultsController>(), OB_SEL("_managedObjectContextDidChange:"), held.get());
    });
}

void VXSafeFetchedResultsController::obRegister(OBRegistry& r) {
    r.def<VXSafeFetchedResultsController, OBFetchedResultsController>("VXSafeFetchedResultsController")
        .dispatched("_managedObjectContextDidChange:", &VXSafeFetchedResultsController::impl__managedObjectContextDidChange);
}
