#pragma once
// One accepted store push message turned into what the user sees and what the
// daemon does: a badge on the client's icon, a sound, an alert (a dialog
// through the user notification centre, or a bulletin in the client's
// notification-centre section) and the action its type names (queue checks,
// account credits, subscription status and entitlements, the taste refresh, or
// delivery to the client program). Display operations run one at a time on
// the push controller's queue; a dialog's answer may perform the action later.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <optional>
#include <string>

class BulletinBoardSection;
class OBRegistry;
class VSRemoteNotification;

class PushNotificationDisplayOperation : public VIOperation {
public:
    static Ref<PushNotificationDisplayOperation> initWithNotificationUserInfo(const OBDictionary& userInfo);
    static Ref<PushNotificationDisplayOperation> make() { return initWithNotificationUserInfo(OBDictionary()); }
    ~PushNotificationDisplayOperation() override;

    OBDictionary notificationUserInfo() const;
    // Types 7, 10, 16 and every type outside 1 to 17 are for a client program.
    bool requiresClientIdentifier() const;

    static bool _shouldUseBulletinBoardForNotification(const VSRemoteNotification* notification);
    // The store client that serves the kinds, or empty.
    static std::string _clientIdentifierForDownloadKinds(const OBArray& kinds);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PushNotificationDisplayOperation() = default;

    bool _clientExistsWithIdentifier(const std::string& identifier) const;
    bool _URLHandlerExists() const;
    std::string _copyAlertTitle() const;
    void _displayBadge();
    void _playSound();
    void _displayAlert(BulletinBoardSection* section);
    void _displayDialog(const std::string& title, const std::string& body);
    void _performNotificationAction(bool confirmed);
    void _updateSubscriptionStatus();
    void _refreshMediaContentTaste();

    Ref<VSRemoteNotification> _notification;
    bool _generatingOverrideChanges = false;
};
