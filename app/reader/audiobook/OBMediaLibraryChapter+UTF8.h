#pragma once
// Chapter titles whose UTF-8 bytes were once read as the 8-bit Roman code
// page (10000) and stored so: written back to those bytes and read as UTF-8.

#include "platform/media/OBMediaLibraryStore.h"

#include <optional>
#include <string>

// "UTF8Title": the title itself when the code page cannot hold it; none when its bytes are not UTF-8.
std::optional<std::string> DXUTF8Title(const OBMediaLibraryStore::Chapter& chapter);
