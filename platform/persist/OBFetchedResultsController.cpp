/*
 * Runs a fetch request against a context, groups the objects it finds into sections and repeats
 * the whole fetch when the context announces a change that touches the request's entity. An
 * explicit fetch and a change notice share the same steps, and both replace the flat list and the
 * sections together, so that index paths and fetched objects agree. Only the notice path tells the
 * delegate anything: it keeps the old sections, compares them with the new ones by object identity
 * and sends the differences. When a fetch fails, the earlier results stay in place.
 */
#include "platform/persist/OBFetchedResultsController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBFetchedResultsSectionInfo.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBStoreKeys.h"

#include <unordered_map>
#include <unordered_set>

OB_REGISTERS(OBFetchedResultsController);

namespace {

OBSel didChangeSelector() {
    static const OBSel sel = obSel("_managedObjectContextDidChange:");
    return sel;
}

// The section's name is kept beside the path because the path alone can hide a change: if the only
// object of "Ann" at 0.0 becomes the only object of "Bo", it is still at 0.0 but has changed
// section.
struct Place {
    std::string section;
    Ref<OBIndexPath> path;
};

// Keys are bare pointers, so the map is usable only while the sections it was made from keep their
// objects alive.
std::unordered_map<const OBManagedObject*, Place> placesOf(
    const std::vector<Ref<OBFetchedResultsSectionInfo>>& sections) {
    std::unordered_map<const OBManagedObject*, Place> places;
    for (size_t s = 0; s < sections.size(); ++s)
        for (size_t r = 0; r < sections[s]->objects().size(); ++r)
            places[sections[s]->objects()[r].get()] = {sections[s]->name(),
                                                       OBIndexPath::indexPathForRow_inSection(int64_t(r), int64_t(s))};
    return places;
}

std::unordered_set<const OBManagedObject*> updatedIn(const OBNotification* notification) {
    std::unordered_set<const OBManagedObject*> updated;
    for (const auto& v : notification->userInfo()[OBUpdatedObjectsKey].array())
        if (auto o = v.objectAs<OBManagedObject>()) updated.insert(o.get());
    return updated;
}

}  // namespace

OBFetchedResultsController::OBFetchedResultsController() = default;

Ref<OBFetchedResultsController>
OBFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
    OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath, std::string cacheName) {
    Ref<OBFetchedResultsController> controller = adopt(new OBFetchedResultsController());
    if (!controller->initWithFetchRequest(request, context, std::move(sectionNameKeyPath), std::move(cacheName)))
        return nullptr;
    return controller;
}

bool OBFetchedResultsController::initWithFetchRequest(OBFetchRequest* request, OBManagedObjectContext* context,
                                                      std::string sectionNameKeyPath, std::string cacheName) {
    // Checked before anything is stored or observed, so a refused controller leaves no
    // registration made here.
    if (!request || !context) return false;
    _request = request;
    _context = context;
    _sectionNameKeyPath = std::move(sectionNameKeyPath);
    _cacheName = std::move(cacheName);
    // The context is passed as the notification's object, which limits the registration to changes
    // announced by this one context.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, didChangeSelector(), OBManagedObjectContextObjectsDidChangeNotification, context);
    return true;
}

// The registration names this object, so it has to end before the object does.
OBFetchedResultsController::~OBFetchedResultsController() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

bool OBFetchedResultsController::fetchObjects(std::vector<Ref<OBManagedObject>>& out, Ref<OBError>* outError) const {
    // An answer that is not an array counts as failure. The output is cleared only after this
    // check, so on failure the caller's vector is as it was.
    OBValue found = _context->executeFetchRequest_error(_request.get(), outError);
    if (!found.isArray()) return false;
    out.clear();
    for (const auto& v : found.array())
        if (auto o = v.objectAs<OBManagedObject>()) out.push_back(o);
    return true;
}

OBFetchedResultsController::Sections OBFetchedResultsController::sectionsOf(
    const std::vector<Ref<OBManagedObject>>& objects) const {
    Sections sections;
    // Without a section key path there is one unnamed section, or none at all when nothing was
    // fetched.
    if (_sectionNameKeyPath.empty()) {
        if (!objects.empty()) sections.push_back(OBFetchedResultsSectionInfo::make("", objects));
        return sections;
    }
    std::vector<std::pair<std::string, std::vector<Ref<OBManagedObject>>>> groups;
    for (const auto& o : objects) {
        OBValue value = obValueForKeyPath(o.get(), _sectionNameKeyPath);
        // A null value gives the section name "", and a value that is not a string is named by its
        // description.
        std::string name = value.isNull() ? "" : value.isString() ? value.string() : value.description();
        // Only the last group is compared, which keeps the fetch's order but relies on equal names
        // being adjacent: Ann, Ann, Bo gives two sections, while Ann, Bo, Ann would give three,
        // two of them named Ann.
        if (groups.empty() || groups.back().first != name) groups.emplace_back(name, std::vector<Ref<OBManagedObject>>{});
        groups.back().second.push_back(o);
    }
    for (auto& [name, members] : groups) sections.push_back(OBFetchedResultsSectionInfo::make(name, std::move(members)));
    return sections;
}

// Replaces the results without a word to the delegate; a caller that shows them has to reload by
// itself.
bool OBFetchedResultsController::performFetch(Ref<OBError>* outError) {
    std::vector<Ref<OBManagedObject>> fetched;
    if (!fetchObjects(fetched, outError)) return false;
    // The sections are built first, because the next line moves the vector away.
    _sections = sectionsOf(fetched);
    _fetched = std::move(fetched);
    return true;
}

Ref<OBManagedObject> OBFetchedResultsController::objectAtIndexPath(const OBIndexPath* indexPath) const {
    // A null index path is treated as -1, -1 and so ends in the same exception as a path out of
    // range.
    int64_t section = indexPath ? indexPath->section() : -1;
    int64_t row = indexPath ? indexPath->row() : -1;
    // The order of the tests matters: negative numbers are ruled out before the casts to unsigned,
    // and the section is known to exist before its object count is asked for.
    if (section < 0 || size_t(section) >= _sections.size() || row < 0 ||
        uint64_t(row) >= _sections[size_t(section)]->numberOfObjects())
        OBException::raise(OBRangeException, "no object at index %lld in section at index %lld",
                           static_cast<long long>(row), static_cast<long long>(section));
    return _sections[size_t(section)]->objects()[size_t(row)];
}

// Searches section by section and compares pointers, so the cost grows with the number of results.
Ref<OBIndexPath> OBFetchedResultsController::indexPathForObject(const OBManagedObject* object) const {
    for (size_t s = 0; s < _sections.size(); ++s) {
        const auto& members = _sections[s]->objects();
        for (size_t r = 0; r < members.size(); ++r)
            if (members[r].get() == object) return OBIndexPath::indexPathForRow_inSection(int64_t(r), int64_t(s));
    }
    return nullptr;
}

// Goes through the runtime rather than straight to the impl__ method, so that a subclass's own
// handler for the selector is the one that runs.
void OBFetchedResultsController::_managedObjectContextDidChange(OBNotification* notification) {
    obSend<void>(this, didChangeSelector(), notification);
}

bool OBFetchedResultsController::concernsRequest(const OBNotification* notification) const {
    // The entity's name comes from the request's entity object only when the request carries no
    // name of its own.
    const std::string& entity = _request->entityName().empty() && _request->entity() ? _request->entity()->name()
                                                                                      : _request->entityName();
    // One object of the entity is enough. Names are compared exactly, and whether the object
    // matches the predicate is left to the new fetch: an update may make an object enter or leave
    // the results.
    for (std::string_view key : {OBInsertedObjectsKey, OBUpdatedObjectsKey, OBDeletedObjectsKey})
        for (const auto& v : notification->userInfo()[key].array())
            if (auto o = v.objectAs<OBManagedObject>(); o && o->entity() && o->entity()->name() == entity) return true;
    for (const auto& v : notification->userInfo()[OBInsertedObjectIDsKey].array()) {
        auto id = v.objectAs<OBManagedObjectID>();
        // An entry that is not an object ID counts as a match, so doubt costs a fetch and not a
        // missed change.
        if (!id || (id->entity() && id->entity()->name() == entity)) return true;
    }
    return false;
}

void OBFetchedResultsController::impl__managedObjectContextDidChange(OBNotification* notification) {
    if (!notification || !concernsRequest(notification)) return;
    std::vector<Ref<OBManagedObject>> fetched;
    if (!fetchObjects(fetched, nullptr)) return;
    // The old sections live on in this local until the report is done. They may hold the last
    // references to objects that left the results, and the report looks those up by bare pointer.
    Sections before = std::move(_sections);
    _sections = sectionsOf(fetched);
    _fetched = std::move(fetched);
    report(before, _sections, notification);
}

void OBFetchedResultsController::report(const Sections& before, const Sections& after,
                                        const OBNotification* notification) {
    // The results have already been replaced by now, so a delegate that has gone away costs only
    // the messages.
    auto delegate = _delegate.lock();
    if (!delegate) return;
    auto answers = [&](const char* sel) { return obRespondsToSelector(delegate.object.get(), obSel(sel)); };
    auto oldPlaces = placesOf(before), newPlaces = placesOf(after);
    auto updated = updatedIn(notification);
    struct Change {
        Ref<OBManagedObject> object;
        Ref<OBIndexPath> from, to;
        uint64_t type;
    };
    std::vector<Change> changes;
    // Old places with no new place are deletes. They come out in the map's order, which is
    // unspecified, so a delegate cannot count on deletes arriving by row.
    for (const auto& [object, place] : oldPlaces)
        if (!newPlaces.count(object)) changes.push_back({Ref<OBManagedObject>(const_cast<OBManagedObject*>(object)), place.path, nullptr, OBFetchedResultsChangeDelete});
    for (const auto& section : after)
        for (const auto& o : section->objects()) {
            const Place& now = newPlaces[o.get()];
            // An object that merely shifted is not reported: inserting "a" at 0.0 pushes "b" to
            // 0.1, and only the insert is told. An object marked as updated is a move if its path
            // or section name differs, otherwise an update.
            auto was = oldPlaces.find(o.get());
            if (was == oldPlaces.end()) changes.push_back({o, nullptr, now.path, OBFetchedResultsChangeInsert});
            else if (!updated.count(o.get())) continue;
            else if (was->second.section != now.section || !was->second.path->isEqual(now.path.get()))
                changes.push_back({o, was->second.path, now.path, OBFetchedResultsChangeMove});
            else changes.push_back({o, was->second.path, now.path, OBFetchedResultsChangeUpdate});
        }
    // Sections are matched by name, so one whose index shifts because another came or went is not
    // reported as changed.
    auto named = [](const Sections& list, const std::string& name) {
        for (const auto& s : list)
            if (s->name() == name) return true;
        return false;
    };
    std::vector<std::tuple<Ref<OBFetchedResultsSectionInfo>, uint64_t, uint64_t>> sectionChanges;
    // A deleted section is given its index in the old list, an inserted one its index in the new
    // list.
    for (size_t i = 0; i < before.size(); ++i)
        if (!named(after, before[i]->name())) sectionChanges.emplace_back(before[i], i, OBFetchedResultsChangeDelete);
    for (size_t i = 0; i < after.size(); ++i)
        if (!named(before, after[i]->name())) sectionChanges.emplace_back(after[i], i, OBFetchedResultsChangeInsert);
    // A fetch that changed nothing visible sends no messages, not even the will and did pair.
    if (changes.empty() && sectionChanges.empty()) return;
    // Both change lists are complete before the first message and hold their own references, so
    // sending does not read the section lists again. Section changes go out before object changes.
    if (answers("controllerWillChangeContent:")) delegate->controllerWillChangeContent(this);
    if (answers("controller:didChangeSection:atIndex:forChangeType:"))
        for (const auto& [section, index, type] : sectionChanges)
            delegate->controller_didChangeSection_atIndex_forChangeType(this, section.get(), index, type);
    if (answers("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:"))
        for (const auto& c : changes)
            delegate->controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(this, c.object.get(), c.from.get(),
                                                                                       c.type, c.to.get());
    if (answers("controllerDidChangeContent:")) delegate->controllerDidChangeContent(this);
}

void OBFetchedResultsController::obRegister(OBRegistry& r) {
    r.def<OBFetchedResultsController, OBObject>("OBFetchedResultsController")
        .exposed("performFetch:", &OBFetchedResultsController::performFetch)
        .exposed("objectAtIndexPath:", &OBFetchedResultsController::objectAtIndexPath)
        .exposed("indexPathForObject:", &OBFetchedResultsController::indexPathForObject)
        .dispatched("_managedObjectContextDidChange:", &OBFetchedResultsController::impl__managedObjectContextDidChange);
    // These selector strings have to match the ones tested in report(), or a delegate's method
    // would not be found under the name that is asked for.
    r.protocol("OBFetchedResultsControllerDelegate")
        .optional<void(OBFetchedResultsController*)>("controllerWillChangeContent:")
        .optional<void(OBFetchedResultsController*, OBObject*, OBIndexPath*, uint64_t, OBIndexPath*)>(
            "controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:")
        .optional<void(OBFetchedResultsController*, OBFetchedResultsSectionInfo*, uint64_t, uint64_t)>(
            "controller:didChangeSection:atIndex:forChangeType:")
        .optional<void(OBFetchedResultsController*)>("controllerDidChangeContent:");
}
