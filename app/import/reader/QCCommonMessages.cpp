/*
 * Looks up import texts in the "QCCompatibility" table and keeps the common ones as a tagged list
 * built on first use. The named accessors return references into that list, which stay valid
 * because it is never changed afterwards.
 */
#include "app/import/reader/QCCommonMessages.h"

#include "app/import/reader/QCBundle.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <vector>

OB_REGISTERS(QCCommonMessages);

namespace {

// The eleven common messages, in creation order (their tags 0 to 10).
constexpr const char* kCommonKeys[] = {
    "Out of memory.",
    "An unknown error occurred.",
    "The file format is invalid.",
    "Change tracking is only supported for body text. Other tracked changes were accepted as final.",
    "Some AND filters were changed to OR.",
    "Duration-based filters and conditional highlights were removed.",
    "Right-to-left text isn\\U2019t fully supported in Deskora \\U201909.",
    "Unsupported formulas were removed. The last calculated values were exported.",
    "Interactive charts were converted to regular charts.",
    "Bubble charts were converted to scatter charts.",
    "Emphasis builds were removed.",
};

// Initialisation of a local static runs once even when threads race. The texts keep the
// localisation in force at that first call.
const std::vector<QCTaggedMessage>& common() {
    static const std::vector<QCTaggedMessage> messages = [] {
        std::vector<QCTaggedMessage> out;
        int tag = 0;
        // The tag equals the position in kCommonKeys, so reordering the keys changes the tags.
        for (const char* key : kCommonKeys) out.push_back({tag++, QCCommonMessages::localizedMessage(key)});
        return out;
    }();
    return messages;
}

}  // namespace

std::string QCCommonMessages::localizedMessage(const char* key) {
    return QCBundle()->localizedStringForKey(key, {}, "QCCompatibility");
}

// Forces the list to be built now instead of at the first message.
void QCCommonMessages::initialize() { (void)common(); }
// These accessors index by position: the first three keys must stay in this order.
const QCTaggedMessage& QCCommonMessages::outOfMemory() { return common()[0]; }
const QCTaggedMessage& QCCommonMessages::unknownError() { return common()[1]; }
const QCTaggedMessage& QCCommonMessages::invalidFileFormat() { return common()[2]; }

void QCCommonMessages::obRegister(OBRegistry& r) { r.def<QCCommonMessages, OBObject>("QCCommonMessages").factory(nullptr); }
