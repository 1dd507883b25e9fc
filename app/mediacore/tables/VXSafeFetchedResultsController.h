#pragma once
// A fetched-results controller that takes each change of its context under the
// context's guard, so a change merged from elsewhere never meets a fetch half-way.

#include "platform/persist/OBFetchedResultsController.h"

class VXSafeFetchedResultsController : public OBFetchedResultsController {
public:
    static Ref<VXSafeFetchedResultsController> makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
        OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath, std::string cacheName);
    ~VXSafeFetchedResultsController() override;

    static void obRegister(OBRegistry&);

private:
    VXSafeFetchedResultsController() = default;
    void impl__managedObjectContextDidChange(OBNotification* notification);
};
