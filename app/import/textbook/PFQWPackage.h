#pragma once
// The package document read in one streaming pass: the manifest, the linear
// spine with each item's CFI path, the guide's glossary, the metadata the engine
// uses and the language, into the package state and the document properties.
// At most PFQWPackageState::kMaximumItems manifest items and spine entries.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFQWPackageState;

class PFQWPackage : public OBObject {
public:
    // "readWithState:": true only when the package names its navigation document.
    static bool readWithState(PFQWPackageState* state);

    static void obRegister(OBRegistry&);

private:
    PFQWPackage() = default;
};
