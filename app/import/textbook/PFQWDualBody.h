#pragma once
// The dual reader of `body`: the body reader in each layout.

#include "app/import/reader/PFXBody.h"
#include "app/import/textbook/PFQWDualReader.h"

class OBRegistry;

class PFQWDualBody : public PFQWDualReader {
public:
    static Ref<PFQWDualBody> make() { return adopt(new PFQWDualBody()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXBody>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualBody() = default;
};
