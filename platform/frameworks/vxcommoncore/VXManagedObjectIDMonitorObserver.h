#pragma once
// What a managed-object-ID monitor tells its observer. Every message is optional;
// the monitor asks the runtime which ones the observer answers.

class VXManagedObjectIDMonitor;
class VXManagedObjectIDMonitorChanges;

class VXManagedObjectIDMonitorObserver {
public:
    virtual ~VXManagedObjectIDMonitorObserver() = default;
    // "managedObjectBackgroundMonitor:fetchNotify:": the first report, every matching object as added.
    virtual void managedObjectBackgroundMonitor_fetchNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) {}
    // "managedObjectBackgroundMonitor:willSaveNotify:": on the saving thread, before the save is written.
    virtual void managedObjectBackgroundMonitor_willSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) {}
    // "managedObjectBackgroundMonitor:didSaveNotify:": after a save that touched matching objects.
    virtual void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) {}
};
