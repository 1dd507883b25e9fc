/*
 * Walks nested errors depth first. A null error or one without a detail list ends its branch, and
 * list members that are not errors are passed over.
 */
#include "app/library/Purchases/Storage/OBError+TolanoExtras.h"

#include "platform/core/OBError.h"
#include "platform/persist/OBPersistenceErrors.h"

void logRecursively(const OBError* error) {
    if (!error) return;
    OBValue detailed = error->userInfo()[OBDetailedErrorsKey];
    if (!detailed.isArray()) return;
    for (const auto& member : detailed.array())
        if (Ref<OBError> sub = member.objectAs<OBError>()) logRecursively(sub.get());
}
