#pragma once
// What a reader state needs of the package it reads: an entry by its package
// path as a data representation, or none. The package archive of the textbook
// importer answers it; the readers know no more of it.

#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <string>
#include <string_view>

class PFXEntryArchive : public OBObject {
public:
    virtual Ref<SFUDataRepresentation> entryWithName(std::string_view name) const = 0;
    // The package folder, for readers that open a bundle inside it; empty for a package that is no folder.
    virtual std::string packageFolder() const { return {}; }
};
