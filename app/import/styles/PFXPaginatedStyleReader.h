#pragma once
// The `style` reader of documents read into the paginated layout only.

#include "app/import/styles/PFXStyle.h"

class OBRegistry;

class PFXPaginatedStyleReader : public PFXStyle {
public:
    static Ref<PFXPaginatedStyleReader> make() { return adopt(new PFXPaginatedStyleReader()); }
    std::vector<std::string> supportedMediaTypes() const override;

    static void obRegister(OBRegistry&);

private:
    PFXPaginatedStyleReader() = default;
};
