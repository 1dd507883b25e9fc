#pragma once
// Whether the signed-in user administers a media-social presence (which decides
// if the share extension shows). The store's answer is cached in the store's
// preference domain under "VSVMediaSocialIsAdmin"; without one the user is no admin.

#include "platform/core/OBObject.h"

class OBRegistry;

class VSVMediaSocialAdminPermissionsCoordinator : public OBObject {
public:
    static VSVMediaSocialAdminPermissionsCoordinator* sharedCoordinator();
    bool isCurrentUserAdmin() const;
    void setCurrentUserAdmin(bool admin);

    static void obRegister(OBRegistry&);

private:
    VSVMediaSocialAdminPermissionsCoordinator() = default;
};
