#include "FLLibraryDataSourceTolanoPurchases.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryDataSourceTolanoPurchases);

FLLibraryDataSourceTolanoPurchases::FLLibraryDataSourceTolanoPurchases()
    : FLLibraryDataSourceTolano(std::string(kFLLibraryDataSourceTolanoPurchasesIdentifier)) {}

Ref<FLLibraryDataSourceTolanoPurchases> FLLibraryDataSourceTolanoPurchases::make() {
    Ref<FLLibraryDataSourceTolanoPurchases> source = adopt(new FLLibraryDataSourceTolanoPurchases());
    source->registerWithProxy();
    return source;
}

Ref<OBPredicate> FLLibraryDataSourceTolanoPurchases::itemsPredicate() {
    return OBCompoundPredicate::andPredicateWithSubpredicates(
        {FLLibraryDataSourceTolano::itemsPredicate(), OBPredicate::predicateWithFormat("expectedDate = %@", OBValue())});
}

void FLLibraryDataSourceTolanoPurchases::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceTolanoPurchases, FLLibraryDataSourceTolano>("FLLibraryDataSourceTolanoPurchases").factory(nullptr);
}
