#pragma once
// A dictionary property list that several programs of one device root read and
// change: each change is a read, an edit and an atomic write made while an
// advisory lock beside the file is held, so no program's change is lost to
// another's. The application services keep their shared state this way.

#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class PSLockedPropertyList {
public:
    // The dictionary at the host path, empty when there is none or it does not read.
    static OBDictionary read(const std::string& hostPath);
    // Edits the dictionary under the lock; the edit answers whether to write it back
    // (an empty result removes the file). False when the lock or the write fails.
    static bool update(const std::string& hostPath, const std::function<bool(OBDictionary&)>& edit);
};
