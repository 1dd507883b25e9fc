#pragma once
// The store's structured-page table: items of type 3000 are tall link rows
// with the app's placeholder artwork ("PlaceholderNormal.png", 58 by 88).

#include "platform/frameworks/storeui/VUStructuredPageGroupedTableDataSource.h"

class OBRegistry;

inline constexpr int64_t FLStructuredPageTallLinkItemType = 3000;

class FLStructuredPageGroupedTableDataSource : public VUStructuredPageGroupedTableDataSource {
public:
    static void obRegister(OBRegistry&);

protected:
    FLStructuredPageGroupedTableDataSource() = default;

private:
    OBClass* impl_classForItem(VUStructuredPageItem* item);
    Ref<VUCellConfiguration> impl_configurationFor(int64_t index, VUStructuredPageItem* item);
};
