#pragma once
// On a device several users share, book folders can live in a shared
// container whose books plist lists them; this answers where a plist entry's
// book is there. A device with one user has no manager.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

class OBDispatchQueue;
class VXLibraryPlist;

class FLLibrarySharedContainerManager : public OBObject {
public:
    // The one manager, made on first use; none on a single-user device.
    static FLLibrarySharedContainerManager* sharedInstance();
    // "init": none unless the device's library is multi-user.
    static Ref<FLLibrarySharedContainerManager> make();
    ~FLLibrarySharedContainerManager() override;

    // "sharedURLForEntry:": the folder of the entry's book in the shared container, or none.
    Ref<OBURL> sharedURLForEntry(const OBValue& entry);

    OBDispatchQueue* plistQueue() const { return _plistQueue.get(); }
    VXLibraryPlist* plist() const { return _plist.get(); }

    static void obRegister(OBRegistry&);

private:
    FLLibrarySharedContainerManager();

    Ref<OBDispatchQueue> _plistQueue;
    Ref<VXLibraryPlist> _plist;
};
