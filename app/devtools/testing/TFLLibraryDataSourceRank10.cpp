/*
 * Registers the rank 10 class as a child of TFLLibraryDataSource, with its own make() as the
 * factory.
 */
#include "app/devtools/testing/TFLLibraryDataSourceRank10.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(TFLLibraryDataSourceRank10);

void TFLLibraryDataSourceRank10::obRegister(OBRegistry& r) {
    r.def<TFLLibraryDataSourceRank10, TFLLibraryDataSource>("TFLLibraryDataSourceRank10").factory([] { return Ref<OBObject>(make()); });
}
