#pragma once
// One row of the software-updates database's "software_update" table: the update
// record of one application.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include <string_view>

class OBRegistry;

// The purchase of the update while one is queued (0: none), and the update's state.
inline constexpr std::string_view VSUpdateEntityPropertyPurchaseIdentifier = "purchase_id";
inline constexpr std::string_view VSUpdateEntityPropertyUpdateState = "update_state";
inline constexpr std::string_view VSUpdateEntityPropertyStoreItemIdentifier = "store_item_id";

class VSSoftwareUpdateEntity : public VSSQLiteEntityOf<VSSoftwareUpdateEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<VSSoftwareUpdateEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
