/*
 * Registers the rank 0 class as a child of TFLLibraryDataSource, with its own make() as the
 * factory.
 */
#include "app/devtools/testing/TFLLibraryDataSourceRank00.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(TFLLibraryDataSourceRank00);

void TFLLibraryDataSourceRank00::obRegister(OBRegistry& r) {
    r.def<TFLLibraryDataSourceRank00, TFLLibraryDataSource>("TFLLibraryDataSourceRank00").factory([] { return Ref<OBObject>(make()); });
}
