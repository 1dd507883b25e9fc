/*
 * Registers the rank 20 class as a child of TFLLibraryDataSource, with its own make() as the
 * factory.
 */
#include "app/devtools/testing/TFLLibraryDataSourceRank20.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(TFLLibraryDataSourceRank20);

void TFLLibraryDataSourceRank20::obRegister(OBRegistry& r) {
    r.def<TFLLibraryDataSourceRank20, TFLLibraryDataSource>("TFLLibraryDataSourceRank20").factory([] { return Ref<OBObject>(make()); });
}
