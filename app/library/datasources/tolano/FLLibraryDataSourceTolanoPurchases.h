#pragma once
// The purchase-history source of the account's purchases: the items without an expected date.

#include "FLLibraryDataSourceTolano.h"

class FLLibraryDataSourceTolanoPurchases : public FLLibraryDataSourceTolano {
public:
    static Ref<FLLibraryDataSourceTolanoPurchases> make();
    static void obRegister(OBRegistry&);

protected:
    Ref<OBPredicate> itemsPredicate() override;

private:
    FLLibraryDataSourceTolanoPurchases();
};
