/*
 * Narrows the shared purchase-history source to the items without an expected date and gives it
 * the purchases identifier. `make` registers the new source with the client's proxy before
 * returning it.
 */
#include "FLLibraryDataSourceTolanoPurchases.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryDataSourceTolanoPurchases);

FLLibraryDataSourceTolanoPurchases::FLLibraryDataSourceTolanoPurchases()
    : FLLibraryDataSourceTolano(std::string(kFLLibraryDataSourceTolanoPurchasesIdentifier)) {}

Ref<FLLibraryDataSourceTolanoPurchases> FLLibraryDataSourceTolanoPurchases::make() { return adoptRegistered(new FLLibraryDataSourceTolanoPurchases()); }

// The exact complement of the preorders predicate: an item that gains an expected date leaves this
// source for the other.
Ref<OBPredicate> FLLibraryDataSourceTolanoPurchases::itemsPredicate() { return itemsWithExpectedDate(false); }

void FLLibraryDataSourceTolanoPurchases::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceTolanoPurchases, FLLibraryDataSourceTolano>("FLLibraryDataSourceTolanoPurchases").factory(nullptr);
}
