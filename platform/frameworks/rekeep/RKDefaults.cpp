#include "platform/frameworks/rekeep/RKDefaults.h"

const OBArray& RKSupportedProtocolVersions() {
    static const OBArray versions{OBValue(2.0), OBValue(2.1)};
    return versions;
}

const OBDictionary& RKDefaultOptions() {
    // The same answers a run gives when the host leaves an option out, written out
    // so that a run's logged options show them.
    static const OBDictionary options{
        {"RestorePreserveSettings", OBValue(false)},
        {"RestoreShouldReboot", OBValue(true)},
        {"RestoreDontCopyBackup", OBValue(false)},
        {"RestoreSystemFiles", OBValue(true)},
        {"RemoveItemsNotRestored", OBValue(true)},
    };
    return options;
}
