#include "app/import/reader/PFXConstants.h"

#include "app/import/reader/QCCommonMessages.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(PFXConstants);

namespace {

struct MadeStrings {
    std::string doubleParen, rightParen;
};

const MadeStrings& made() {
    static const MadeStrings strings = [] {
        QCCommonMessages::initialize();
        return MadeStrings{obStringWithFormat("-folians-%s", "double-paren"), obStringWithFormat("-folians-%s", "right-paren")};
    }();
    return strings;
}

}  // namespace

const std::string& PFXConstants::doubleParenListFormat() { return made().doubleParen; }
const std::string& PFXConstants::rightParenListFormat() { return made().rightParen; }
void PFXConstants::initialize() { (void)made(); }

void PFXConstants::obRegister(OBRegistry& r) {
    r.def<PFXConstants, OBObject>("PFXConstants")
        .factory(nullptr);
}
