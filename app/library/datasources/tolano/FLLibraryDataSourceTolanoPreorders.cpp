/*
 * Narrows the shared purchase-history source to the items that carry an expected date and gives it
 * the preorders identifier. `make` goes through `adoptRegistered`, so a new source is registered
 * with the client's proxy before the caller gets it.
 */
#include "FLLibraryDataSourceTolanoPreorders.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryDataSourceTolanoPreorders);

FLLibraryDataSourceTolanoPreorders::FLLibraryDataSourceTolanoPreorders()
    : FLLibraryDataSourceTolano(std::string(kFLLibraryDataSourceTolanoPreordersIdentifier)) {}

Ref<FLLibraryDataSourceTolanoPreorders> FLLibraryDataSourceTolanoPreorders::make() { return adoptRegistered(new FLLibraryDataSourceTolanoPreorders()); }

Ref<OBPredicate> FLLibraryDataSourceTolanoPreorders::itemsPredicate() { return itemsWithExpectedDate(true); }

void FLLibraryDataSourceTolanoPreorders::obRegister(OBRegistry& r) {
    // The constructor is private and the factory is null, so `make` is how callers get an
    // instance.
    r.def<FLLibraryDataSourceTolanoPreorders, FLLibraryDataSourceTolano>("FLLibraryDataSourceTolanoPreorders").factory(nullptr);
}
