#pragma once
// folians-library's purchase-history sources: with `list --account DSID` the library also holds
// the account's purchases and preorders as the purchase-history cache has them (what
// `purchases --refresh` fetched), without asking the service for anything.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class FoliansLibraryTolano {
public:
    // Signs the account in for the run and makes the two sources at the app's ranks.
    explicit FoliansLibraryTolano(uint64_t account);
    // Lets go of the sources and signs the account out.
    ~FoliansLibraryTolano();
    const std::vector<Ref<OBObject>>& sources() const noexcept { return _sources; }

private:
    std::vector<Ref<OBObject>> _sources;
};
