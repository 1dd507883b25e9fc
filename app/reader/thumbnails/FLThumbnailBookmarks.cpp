/*
 * Runs the sorted fetch behind a book's bookmark grid and turns its results into a plain list.
 * FLThumbnailBookmarksController fetches once before it returns, so its answer can go straight to
 * FLThumbnailLiveBookmarks, which reads whatever the controller holds at the time of the call.
 */
#include "app/reader/thumbnails/FLThumbnailBookmarks.h"

#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBFetchRequest.h"

namespace {
const OBLog& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("reader", "thumbnails");
    return *l;
}
}  // namespace

Ref<OBFetchedResultsController> FLThumbnailBookmarksController(DXBookInfo* book, bool byCreationToo,
                                                               const std::string& cacheName, OBObject* delegate) {
    OBManagedObjectContext* context = book ? book->annotationsManagedObjectContext() : nullptr;
    if (!context) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(pageBookmarksPredicate(book->assetID()));
    std::vector<Ref<OBSortDescriptor>> order{OBSortDescriptor::sortDescriptorWithKey_ascending("plLocationRangeStart", true)};
    // The date only orders bookmarks that share a start: two at start 40 come out oldest first,
    // while one at 39 still precedes both.
    if (byCreationToo) order.push_back(OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true));
    request->setSortDescriptors(order);
    Ref<OBFetchedResultsController> controller =
        VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context, "", cacheName);
    if (!controller) return nullptr;
    // The delegate is in place before the first fetch runs.
    controller->setDelegate(delegate);
    Ref<OBError> error;
    if (!controller->performFetch(&error))
        log().error("Unresolved error %@, %@", error ? error->description() : std::string(),
                    error ? OBValue(error->userInfo()).description() : std::string());
    return controller;
}

std::vector<Ref<DXAnnotation>> FLThumbnailLiveBookmarks(OBFetchedResultsController* controller) {
    std::vector<Ref<DXAnnotation>> out;
    if (!controller) return out;
    // Keeps the fetched order. The deleted flag is read on each call, so a bookmark flagged since
    // the fetch is left out even while the controller still lists it.
    for (const Ref<OBManagedObject>& object : controller->fetchedObjects()) {
        Ref<DXAnnotation> annotation = obCast<DXAnnotation>(Ref<OBObject>(object));
        if (annotation && !annotation->isAnnotationDeleted()) out.push_back(annotation);
    }
    return out;
}
