#pragma once
// Takes the storage identifier out of a stored annotation location: the first bracketed run of ASCII
// letters, digits and hyphens. A page marker ("p" and a digit) names no storage. One instance per process,
// made on first use and never destroyed.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;
class OBRegularExpression;

class HXCFISplitter : public OBObject {
public:
    // "sharedInstance".
    static HXCFISplitter* sharedInstance();

    // "storageIDFromCFI:": empty when the CFI names none.
    std::string storageIDFromCFI(std::string_view cfi) const;

    static void obRegister(OBRegistry&);

private:
    HXCFISplitter();

    Ref<OBRegularExpression> _regex;  // compiled once; matching makes its own matcher, so threads may share it
};
