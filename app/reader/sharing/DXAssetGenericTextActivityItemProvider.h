#pragma once
// The message text of a book for the activities of other applications only.

#include "app/reader/sharing/DXAssetTextActivityItemProvider.h"

class DXAssetGenericTextActivityItemProvider : public DXAssetTextActivityItemProvider {
public:
    // Only types that are none of the built-in ones.
    bool supportsActivityType(const std::string& type) override;

    static void obRegister(OBRegistry&);

protected:
    DXAssetGenericTextActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
