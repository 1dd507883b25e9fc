/*
 * Turns a book type number into its path extension, empty for unlisted values.
 */
#include "SYPathExtensionFromBookType.h"

std::string SYPathExtensionFromBookType(int64_t bookType) {
    switch (bookType) {
        case SYBookTypeEPUB: return "epub";
        case SYBookTypePDF: return "pdf";
        case SYBookTypeTextbook: return "txb";
        default: return {};
    }
}
