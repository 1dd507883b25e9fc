#pragma once
// The daemon's one taste controller: runs the taste updates one at a time in
// the order asked, follows the active account (its cache goes with it),
// refreshes once when the last answer expires and tells clients of each new
// revision through "VSVMediaContentTasteControllerItemsDidChangeGlobalNotificationName"'s state.

#include "platform/core/OBObject.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateRequest.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateResponse.h"

#include <functional>
#include <optional>
#include <string_view>

class OBNotification;
class OBRegistry;
class PSScheduledActivity;
class VIOperationQueue;

inline constexpr std::string_view VSVMediaContentTasteControllerItemsDidChangeGlobalNotificationName =
    "com.orivane.vendord.MediaContentTaste.itemsDidChange";
inline constexpr std::string_view MediaContentTasteAccountUniqueIDKey = "MediaContentTasteAccountUniqueID";
inline constexpr std::string_view MediaContentTasteUpdateActivityIdentifier = "com.orivane.vendord.media-content-taste-update";

class MediaContentTasteUpdateController : public OBObject {
public:
    using Completion = std::function<void(Ref<VSVMediaContentTasteUpdateResponse>, Ref<OBError>)>;

    static MediaContentTasteUpdateController* sharedController();
    // Tests make their own; the shared one is made on first use.
    static Ref<MediaContentTasteUpdateController> make();
    ~MediaContentTasteUpdateController() override;

    void updateMediaContentTasteWithRequest_completionHandler(VSVMediaContentTasteUpdateRequest* request, Completion completion);
    // When the last answer expires, if a refresh is scheduled for it.
    std::optional<double> expirationDate() const;

    static void obRegister(OBRegistry&);

private:
    MediaContentTasteUpdateController() = default;
    void setUp();
    static std::optional<int64_t> activeAccountUniqueID();
    void _accountStoreDidChangeNotification();
    void _addBackgroundRefreshTask();
    void _sendChangeNotificationWithRevisionID(uint64_t revision);
    void removeBackgroundRefresh();

    Ref<OBDispatchQueue> _accessQueue;
    Ref<VIOperationQueue> _operationQueue;
    std::optional<int64_t> _currentAccountUniqueID;
    std::optional<double> _expirationDate;
    int _didChangeNotifyToken = 0;
    bool _hasValidDidChangeNotifyToken = false;
    Ref<PSScheduledActivity> _refresh;
    Ref<OBObject> _accountObservation;
};
