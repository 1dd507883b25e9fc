#pragma once
// A dual reader of a drawable: its import in each layout follows the placement
// its subreader gives (a page slot: paginated only; a gutter or the flow header:
// flow only; inline or attached: both; inside a container: as the container).

#include "app/import/textbook/PFQWDualReader.h"

#include <cstdint>
#include <optional>

class OBRegistry;
class PFXXmlStackEntry;

class PFQWDualDrawable : public PFQWDualReader {
public:
    bool shouldImportInCurrentLayoutWithState(PFQWContentState* state) const override;
    static bool shouldImportInCurrentLayoutWithStackEntry(const PFXXmlStackEntry* entry, PFQWContentState* state);
    // Whether a drawable of the placement mode is imported in the layout; none when its container decides.
    static std::optional<bool> importsPlacementMode(int64_t mode, bool paginated);

    static void obRegister(OBRegistry&);

protected:
    PFQWDualDrawable() = default;
};

// A dual drawable over the generic reader Reader.
template <class Reader>
class PFQWDualDrawableOf : public PFQWDualDrawable {
public:
    static Ref<PFQWDualDrawableOf> make() { return adopt(new PFQWDualDrawableOf()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<Reader>; }

private:
    PFQWDualDrawableOf() = default;
};
