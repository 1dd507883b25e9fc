#pragma once
// The purchase-history source of the account's preorders: the items with an expected date.

#include "FLLibraryDataSourceTolano.h"

class FLLibraryDataSourceTolanoPreorders : public FLLibraryDataSourceTolano {
public:
    static Ref<FLLibraryDataSourceTolanoPreorders> make();
    static void obRegister(OBRegistry&);

protected:
    Ref<OBPredicate> itemsPredicate() override;

private:
    FLLibraryDataSourceTolanoPreorders();
};
