#pragma once
// What a fetched-results controller tells its delegate when its results change.
// Every message is optional; the controller asks the runtime which ones the
// delegate answers. The changes of one round come between will- and
// did-change-content.

#include <cstdint>

class OBFetchedResultsController;
class OBFetchedResultsSectionInfo;
class OBIndexPath;
class OBObject;

enum OBFetchedResultsChangeType : uint64_t {
    OBFetchedResultsChangeInsert = 1,
    OBFetchedResultsChangeDelete = 2,
    OBFetchedResultsChangeMove = 3,
    OBFetchedResultsChangeUpdate = 4,
};

class OBFetchedResultsControllerDelegate {
public:
    virtual ~OBFetchedResultsControllerDelegate() = default;
    // "controllerWillChangeContent:"
    virtual void controllerWillChangeContent(OBFetchedResultsController*) {}
    // "controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:": the old
    // index path for deletes, moves and updates, the new one for inserts, moves and updates.
    virtual void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController*, OBObject*,
                                                                                  OBIndexPath*, uint64_t, OBIndexPath*) {}
    // "controller:didChangeSection:atIndex:forChangeType:": inserts and deletes.
    virtual void controller_didChangeSection_atIndex_forChangeType(OBFetchedResultsController*,
                                                                  OBFetchedResultsSectionInfo*, uint64_t, uint64_t) {}
    // "controllerDidChangeContent:"
    virtual void controllerDidChangeContent(OBFetchedResultsController*) {}
};
