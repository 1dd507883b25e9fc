#pragma once
// The results of a fetch request, kept in sections and kept current: the
// controller follows its context's objects-did-change notification, fetches
// again (the fetch sees the context's unsaved changes) and tells its delegate
// how objects and sections moved. The request's sort order decides the order;
// with a section key path, objects sharing its value form one section (sort by
// that key first, so that they come together). A cache name is accepted and
// kept; no cache is kept.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/persist/OBFetchedResultsControllerDelegate.h"

#include <string>
#include <vector>

class OBError;
class OBFetchRequest;
class OBFetchedResultsSectionInfo;
class OBIndexPath;
class OBManagedObject;
class OBManagedObjectContext;
class OBNotification;
class OBRegistry;

class OBFetchedResultsController : public OBObject {
public:
    // "initWithFetchRequest:managedObjectContext:sectionNameKeyPath:cacheName:"; null without a request or context.
    static Ref<OBFetchedResultsController> makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
        OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath, std::string cacheName);
    ~OBFetchedResultsController() override;

    // Fetches where the caller is (the context's own thread or queue); false with the fetch's error.
    bool performFetch(Ref<OBError>* outError);

    OBFetchRequest* fetchRequest() const noexcept { return _request.get(); }
    OBManagedObjectContext* managedObjectContext() const noexcept { return _context.get(); }
    const std::string& sectionNameKeyPath() const noexcept { return _sectionNameKeyPath; }
    const std::string& cacheName() const noexcept { return _cacheName; }

    // Empty before the first fetch.
    const std::vector<Ref<OBManagedObject>>& fetchedObjects() const noexcept { return _fetched; }
    const std::vector<Ref<OBFetchedResultsSectionInfo>>& sections() const noexcept { return _sections; }
    // Raises "OBRangeException" for an index path with no object.
    Ref<OBManagedObject> objectAtIndexPath(const OBIndexPath* indexPath) const;
    // Null when the object is not among the results.
    Ref<OBIndexPath> indexPathForObject(const OBManagedObject* object) const;

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // "_managedObjectContextDidChange:". Dispatched: subclasses refine how a change is taken.
    void _managedObjectContextDidChange(OBNotification* notification);

    static void obRegister(OBRegistry&);

protected:
    OBFetchedResultsController();
    // The initialiser's work, for subclasses' factories: keeps the arguments and observes the context.
    bool initWithFetchRequest(OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath,
                              std::string cacheName);

private:
    using Sections = std::vector<Ref<OBFetchedResultsSectionInfo>>;
    void impl__managedObjectContextDidChange(OBNotification* notification);
    bool concernsRequest(const OBNotification* notification) const;
    bool fetchObjects(std::vector<Ref<OBManagedObject>>& out, Ref<OBError>* outError) const;
    Sections sectionsOf(const std::vector<Ref<OBManagedObject>>& objects) const;
    void report(const Sections& before, const Sections& after, const OBNotification* notification);

    Ref<OBFetchRequest> _request;
    Ref<OBManagedObjectContext> _context;
    std::string _sectionNameKeyPath;
    std::string _cacheName;
    std::vector<Ref<OBManagedObject>> _fetched;
    Sections _sections;
    OBWeakDelegate<OBFetchedResultsControllerDelegate> _delegate;
};
