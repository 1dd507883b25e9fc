/*
 * Holds the inputs of one import as given: nothing is opened, parsed or checked when the object is
 * made, so an empty path or empty data is accepted.
 */
#include "VM3DatabaseImport.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VM3DatabaseImport);

Ref<VM3DatabaseImport> VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(std::string libraryPath, OBData trackData,
                                                                                   OBData playlistData) {
    return adopt(new VM3DatabaseImport(std::move(libraryPath), std::move(trackData), std::move(playlistData)));
}

void VM3DatabaseImport::obRegister(OBRegistry& r) {
    r.def<VM3DatabaseImport, OBObject>("VM3DatabaseImport").factory(nullptr);
}
