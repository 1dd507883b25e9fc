#pragma once
// The books device management installs: one list every program reads, each
// entry naming its book's file by device path ("FullPath"), written whole as
// management installs or removes books and announced system-wide.

#include "platform/core/OBValue.h"

#include <string>

class OBError;

class PSManagedBooks {
public:
    // The list's path under the device root.
    static std::string storePath();
    // The entries in place of the earlier ones, then the announcement; false (nothing announced) when the
    // list cannot be written.
    static bool setBooks(const OBArray& entries, Ref<OBError>* outError = nullptr);
    // What the list holds now (none when there is no list).
    static OBArray books();
};
