#pragma once
// Told when the title of a list row starts and stops being edited; both messages optional.

#include <string>

class FLLibraryTableViewCell;

class FLLibraryTableViewCellDelegate {
public:
    virtual ~FLLibraryTableViewCellDelegate() = default;
    // "libraryTableViewCell:didBeginEditingTitle:"
    virtual void libraryTableViewCell_didBeginEditingTitle(FLLibraryTableViewCell*, const std::string&) {}
    // "libraryTableViewCell:didEndEditingTitle:"
    virtual void libraryTableViewCell_didEndEditingTitle(FLLibraryTableViewCell*, const std::string&) {}
};
