#pragma once
// The download status of each book the sources report, kept so one object per book stands for
// its download: a newer report updates the kept status in place (its observers follow) until the
// download finishes or is cancelled. Fed by the library's download status notification on the
// main queue.
#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <vector>
#include <unordered_map>

class FLLibraryDownloadStatus;
class OBNotification;

class FLBookshelfDownloadStatuses : public OBObject {
public:
    static FLBookshelfDownloadStatuses* shared();
    static Ref<FLBookshelfDownloadStatuses> make();
    ~FLBookshelfDownloadStatuses() override;

    // The book's kept status, or none.
    Ref<FLLibraryDownloadStatus> statusForAssetID(const std::string& assetID) const;
    // Takes one report: the kept status follows it, or it becomes the kept one.
    void take(FLLibraryDownloadStatus* status);
    // Hears the books whose first status arrives (covers shown before it need it handed to them), on the
    // main queue, for as long as the token lives.
    Ref<OBObject> addNewStatusObserver(std::function<void(const std::string& assetID)> observer);

    static void obRegister(OBRegistry&);

private:
    FLBookshelfDownloadStatuses() = default;
    void statusesPosted(OBNotification* note);

    std::unordered_map<std::string, Ref<FLLibraryDownloadStatus>> _statuses;
    Ref<OBObject> _observer;
    std::vector<std::pair<Weak<OBObject>, std::function<void(const std::string&)>>> _newStatusObservers;
};
