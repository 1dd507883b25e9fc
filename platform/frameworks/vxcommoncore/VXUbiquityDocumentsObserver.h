#pragma once
// Watches the documents of a monitor's cloud container through a metadata query and tells
// its delegate, on the main queue, of the first full result and then of items that became
// available, changed or went. Only files inside the container count: a link, or a file
// whose real place lies outside the documents folder, is neither followed nor reported.

#include "VXUbiquityDocumentsObserverDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/system/skyvault/PSMetadataQuery.h"

#include <optional>
#include <set>
#include <string>

class OBNotification;
class OBRegistry;
class PSMetadataItem;
class PSMetadataQuery;
class VXUbiquityStatusMonitor;

class VXUbiquityDocumentsObserver : public OBObject {
public:
    using Items = VXUbiquityDocumentsObserverDelegate::Items;
    // "initWithDelegate:ubquityStatusMonitor:directoriesSubpath:": starts the query at once;
    // a subpath keeps to that folder of the documents. The delegate is held weakly.
    static Ref<VXUbiquityDocumentsObserver> makeWithDelegate_ubquityStatusMonitor_directoriesSubpath(
        OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor, std::optional<std::string> subpath);
    ~VXUbiquityDocumentsObserver() override;

    // "restartQuery": gathers anew, and the delegate gets a new first result.
    void restartQuery();
    // "tearDownQuery": stops; nothing more is reported until a restart.
    void tearDownQuery();

    static void obRegister(OBRegistry&);

private:
    VXUbiquityDocumentsObserver(OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor, std::optional<std::string> subpath);
    void startQuery();
    void didFinishGathering();
    void didUpdate(OBNotification* notification);
    bool isInside(const PSMetadataItem& item) const;
    Items reportable(const OBValue& items, bool added);
    Items known(const OBValue& items, bool forget);

    OBWeakDelegate<VXUbiquityDocumentsObserverDelegate> _delegate;
    Ref<VXUbiquityStatusMonitor> _monitor;
    std::optional<std::string> _subpath;
    Ref<PSMetadataQuery> _query;
    Ref<OBObject> _finishObservation, _updateObservation;
    std::set<std::string> _reported;  // paths of items the delegate was told of
};
