/*
 * Follows a container's documents through a metadata query and tells a delegate what loads,
 * appears, changes and goes. The query's first gathering is reported as one full list, and later
 * updates as separate lists of added, changed and removed items. New items pass only if they
 * really lie inside the documents folder or its subpath. The paths that pass are remembered in
 * _reported, and changes and removals are matched against that set, so the delegate hears only of
 * items it could have been told about.
 */
#include "VXUbiquityDocumentsObserver.h"

#include "VXUbiquityItem.h"
#include "VXUbiquityStatusMonitor.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/skyvault/PSMetadataQuery.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"

#include <filesystem>

OB_REGISTERS(VXUbiquityDocumentsObserver);

namespace {

bool isLink(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself rather than its target. A path that does not exist
    // is not a link.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

// The folder's real place, without following anything below it.
std::string realFolder(const std::string& path) {
    std::error_code ec;
    // canonical resolves each link on the way and fails when the path does not exist, which is
    // answered as an empty string.
    auto real = std::filesystem::canonical(path, ec);
    return ec ? std::string() : real.string();
}

}  // namespace

Ref<VXUbiquityDocumentsObserver> VXUbiquityDocumentsObserver::makeWithDelegate_ubquityStatusMonitor_directoriesSubpath(
    OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor, std::optional<std::string> subpath) {
    if (!monitor) return nullptr;
    Ref<VXUbiquityDocumentsObserver> observer =
        adopt(new VXUbiquityDocumentsObserver(delegate, std::move(monitor), std::move(subpath)));
    // Started here and not in the constructor, so that a Ref already owns the observer when
    // startQuery takes a weak reference to it.
    observer->startQuery();
    return observer;
}

VXUbiquityDocumentsObserver::VXUbiquityDocumentsObserver(OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor,
                                                         std::optional<std::string> subpath)
    : _delegate(delegate), _monitor(std::move(monitor)), _subpath(std::move(subpath)) {}

VXUbiquityDocumentsObserver::~VXUbiquityDocumentsObserver() { tearDownQuery(); }

void VXUbiquityDocumentsObserver::startQuery() {
    _query = PSMetadataQuery::make(_monitor->engine());
    _query->setSearchScopes({_monitor->containerIdentifier()});
    // The observer holds both observations, so blocks with a strong reference could keep it alive
    // for good, and the destructor that removes them would never run.
    Weak<VXUbiquityDocumentsObserver> weakSelf(this);
    auto center = OBNotificationCenter::defaultCenter();
    // Both observations are in place before the query starts, so its first results cannot be
    // missed. They are tied to this query object, so another query's posts are not heard.
    _finishObservation = center->addObserverForName_object_queue_usingBlock(
        PSMetadataQueryDidFinishGatheringNotification, _query.get(), nullptr, [weakSelf](OBNotification*) {
            if (auto self = weakSelf.lock()) self->didFinishGathering();
        });
    _updateObservation = center->addObserverForName_object_queue_usingBlock(
        PSMetadataQueryDidUpdateNotification, _query.get(), nullptr, [weakSelf](OBNotification* n) {
            if (auto self = weakSelf.lock()) self->didUpdate(n);
        });
    _query->startQuery();
}

void VXUbiquityDocumentsObserver::restartQuery() {
    // Tearing down also empties _reported, so the new query's first gathering is reported as a
    // fresh load.
    tearDownQuery();
    startQuery();
}

void VXUbiquityDocumentsObserver::tearDownQuery() {
    // Makes a second call harmless, such as the destructor's after an explicit teardown.
    if (!_query) return;
    auto center = OBNotificationCenter::defaultCenter();
    center->removeObserver(_finishObservation.get());
    center->removeObserver(_updateObservation.get());
    _query->stopQuery();
    _query = nullptr;
    _reported.clear();
}

bool VXUbiquityDocumentsObserver::isInside(const PSMetadataItem& item) const {
    const std::string path = item.path();
    std::string folder = _monitor->engine()->device()->documentsPath(_monitor->containerIdentifier());
    if (_subpath && !_subpath->empty()) folder += "/" + *_subpath;
    if (isLink(folder)) return false;  // a linked documents folder lies elsewhere
    // The parent is resolved instead of the item, because the item may be present only as a
    // placeholder, and resolving its own path would follow a link there.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    const std::string realParent = realFolder(parent), realDocs = realFolder(folder);
    // An empty realDocs must stop here, since the prefix below would become "/" and match every
    // absolute path.
    if (realDocs.empty() || realParent.empty()) return false;
    // The added slash keeps a sibling out: "/a/Documents2/x" does not start with "/a/Documents/".
    // The folder itself is allowed as the direct parent.
    if (realParent != realDocs && !realParent.starts_with(realDocs + "/")) return false;
    // Neither the item nor the placeholder beside it, named with the extra extension, may be a
    // link.
    return !isLink(path) && !isLink(path + "." + std::string(PSSkyvaultPlaceholderExtension));
}

VXUbiquityDocumentsObserverDelegate::Items VXUbiquityDocumentsObserver::reportable(const OBValue& items, bool added) {
    Items out;
    for (const auto& v : items.array()) {
        auto item = v.objectAs<PSMetadataItem>();
        if (!item || !isInside(*item)) continue;
        // Remembered even if the delegate has gone by now, so the set follows the query and not
        // the calls made.
        if (added) _reported.insert(item->path());
        out.push_back(VXUbiquityItem::make(item));
    }
    return out;
}

// Changes and removals only of items the delegate was told of.
VXUbiquityDocumentsObserverDelegate::Items VXUbiquityDocumentsObserver::known(const OBValue& items, bool forget) {
    Items out;
    for (const auto& v : items.array()) {
        auto item = v.objectAs<PSMetadataItem>();
        // Looked up by path rather than tested with isInside, which needs the parent folder to
        // exist and would drop an item removed together with its folder.
        if (!item || !_reported.contains(item->path())) continue;
        // Forgotten on removal, so later changes to that path are ignored until it is added again.
        if (forget) _reported.erase(item->path());
        out.push_back(VXUbiquityItem::make(item));
    }
    return out;
}

void VXUbiquityDocumentsObserver::didFinishGathering() {
    std::vector<OBValue> results;
    for (auto& item : _query->results()) results.push_back(OBValue(Ref<OBObject>(item)));
    // The gathering is a complete list, so it replaces whatever was remembered before.
    _reported.clear();
    Items items = reportable(OBValue(std::move(results)), true);
    // Sent even when the list is empty, which tells the delegate that loading is over.
    if (auto delegate = _delegate.lock()) delegate->ubiquityDocumentsObserver_didLoadWithItems(this, items);
}

void VXUbiquityDocumentsObserver::didUpdate(OBNotification* notification) {
    const OBDictionary& info = notification->userInfo();
    // Additions come first, so an item both added and changed in one update is already known when
    // the changes are matched. Removals come last, so its change is still reported before it is
    // forgotten.
    Items added = reportable(info[PSMetadataQueryUpdateAddedItemsKey], true);
    Items changed = known(info[PSMetadataQueryUpdateChangedItemsKey], false);
    Items removed = known(info[PSMetadataQueryUpdateRemovedItemsKey], true);
    auto delegate = _delegate.lock();
    // Checked only after the three lists are built, because building them keeps _reported up to
    // date.
    if (!delegate) return;
    // The lists are local, so a delegate that restarts the query from one of these calls does not
    // alter the ones still to be sent.
    if (!added.empty()) delegate->ubiquityDocumentsObserver_itemsDidBecomeAvailable(this, added);
    if (!changed.empty()) delegate->ubiquityDocumentsObserver_itemsDidChange(this, changed);
    if (!removed.empty()) delegate->ubiquityDocumentsObserver_itemsDidBecomeUnavailable(this, removed);
}

void VXUbiquityDocumentsObserver::obRegister(OBRegistry& r) {
    using Items = VXUbiquityDocumentsObserverDelegate::Items;
    r.def<VXUbiquityDocumentsObserver, OBObject>("VXUbiquityDocumentsObserver")
        .exposed("restartQuery", &VXUbiquityDocumentsObserver::restartQuery)
        .exposed("tearDownQuery", &VXUbiquityDocumentsObserver::tearDownQuery);
    r.protocol("VXUbiquityDocumentsObserverDelegate")
        .required<void(VXUbiquityDocumentsObserver*, const Items&)>("ubiquityDocumentsObserver:didLoadWithItems:")
        .required<void(VXUbiquityDocumentsObserver*, const Items&)>("ubiquityDocumentsObserver:itemsDidBecomeAvailable:")
        .required<void(VXUbiquityDocumentsObserver*, const Items&)>("ubiquityDocumentsObserver:itemsDidBecomeUnavailable:")
        .required<void(VXUbiquityDocumentsObserver*, const Items&)>("ubiquityDocumentsObserver:itemsDidChange:");
}
