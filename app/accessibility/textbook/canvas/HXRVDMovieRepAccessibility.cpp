// Keeps the engine's movie rep in the installed chain, after the engine's own category.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVDMovieRepAccessibility);

void obRegisterHXRVDMovieRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition movie("HXRVDMovieRepAccessibility", "RVDMovieRep", "RVAccessibilitySafeCategory");
    movie.dependsOn({"RVDMovieRepAccessibility"});
}
