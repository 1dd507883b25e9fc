/*
 * Registers the searchable protocol with both selectors required; the signatures given here repeat
 * those of the C++ interface and must change with them.
 */
#include "platform/frameworks/rvreading/storage/RVKSearchable.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterSearchableProtocol);

void obRegisterSearchableProtocol(OBRegistry& r) {
    r.protocol("RVKSearchable")
        .required<Ref<RVWPSearch>(std::string_view, uint64_t, RVWPSearch::HitBlock)>("searchForString:options:onHit:")
        .required<void(RVWPSearch*)>("continueSearch:");
}
