/*
 * Declares the in-book search protocol to the runtime with every selector required, so an adopter
 * must answer counting, visiting and finding.
 */
#include "platform/frameworks/rvreading/persistence/RVKSearchTargetProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterSearchTargetProviderProtocol);

void obRegisterSearchTargetProviderProtocol(OBRegistry& r) {
    // The signatures repeat the header's virtual methods, so a change has to be made in both.
    r.protocol("RVKSearchTargetProvider")
        .required<uint64_t(uint64_t)>("rootSearchTargetCountThroughIndex:")
        .required<void(uint64_t, const std::function<void(OBObject*)>&)>("withRootSearchTargetAtIndex:executeBlock:")
        .required<uint64_t(uint64_t, const std::string&, uint64_t, int64_t)>("nextRootSearchTargetIndexFromIndex:forString:options:inDirection:");
}
