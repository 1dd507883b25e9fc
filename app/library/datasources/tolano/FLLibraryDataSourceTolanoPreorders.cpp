#include "FLLibraryDataSourceTolanoPreorders.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryDataSourceTolanoPreorders);

FLLibraryDataSourceTolanoPreorders::FLLibraryDataSourceTolanoPreorders()
    : FLLibraryDataSourceTolano(std::string(kFLLibraryDataSourceTolanoPreordersIdentifier)) {}

Ref<FLLibraryDataSourceTolanoPreorders> FLLibraryDataSourceTolanoPreorders::make() {
    Ref<FLLibraryDataSourceTolanoPreorders> source = adopt(new FLLibraryDataSourceTolanoPreorders());
    source->registerWithProxy();
    return source;
}

Ref<OBPredicate> FLLibraryDataSourceTolanoPreorders::itemsPredicate() {
    return OBCompoundPredicate::andPredicateWithSubpredicates(
        {FLLibraryDataSourceTolano::itemsPredicate(), OBPredicate::predicateWithFormat("expectedDate != %@", OBValue())});
}

void FLLibraryDataSourceTolanoPreorders::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceTolanoPreorders, FLLibraryDataSourceTolano>("FLLibraryDataSourceTolanoPreorders").factory(nullptr);
}
