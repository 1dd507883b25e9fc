#pragma once
// The data-migration service's side that a backup or restore talks to: the
// context a run sets (a dictionary: whether it was a restore, from which
// device and build, whether a passcode was set in the backup), kept in a
// property list under the root so the migrators that run after it read it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class PSDataMigration : public OBObject {
public:
    // Replaces the context; false when it cannot be written.
    static bool setContext(const OBDictionary& context);
    // The last context set, empty when none was.
    static OBDictionary context();
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSDataMigration() = default;
};
