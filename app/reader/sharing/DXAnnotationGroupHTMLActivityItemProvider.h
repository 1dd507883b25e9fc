#pragma once
// Serves mail: the group document of the shared annotations (every annotation share uses it).

#include "app/reader/sharing/DXAnnotationHTMLActivityItemProvider.h"

class DXAnnotationGroupHTMLActivityItemProvider : public DXAnnotationHTMLActivityItemProvider {
public:
    Ref<DXAssetHTMLGenerator> makeHTMLGenerator() override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationGroupHTMLActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
