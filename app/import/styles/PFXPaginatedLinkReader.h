#pragma once
// The `link` reader of documents read into the paginated layout only: it takes
// the sheets of the paginated media values.

#include "app/import/styles/PFXLink.h"

class OBRegistry;

class PFXPaginatedLinkReader : public PFXLink {
public:
    static Ref<PFXPaginatedLinkReader> make() { return adopt(new PFXPaginatedLinkReader()); }
    std::vector<std::string> supportedCssMediaTypes() const override;

    static void obRegister(OBRegistry&);

private:
    PFXPaginatedLinkReader() = default;
};
