/*
 * Declares the card info protocol in the registry on the first call and returns the same stored
 * pointer on later ones, so a card category can call it before adopting without declaring the
 * protocol twice.
 */
#include "app/accessibility/textbook/notes/HXAccessibilityNoteCardInfo.h"

#include "platform/core/OBRegistry.h"

#include <string>

OBProtocol* hxaxDeclareNoteCardInfoProtocol(OBRegistry& registry) {
    // Only the first call's registry is used; later calls skip the lambda whatever they pass.
    static OBProtocol* declared = [&registry] {
        registry.protocol(kHXAccessibilityNoteCardInfoProtocol)
            .required<std::string()>("hxaxFrontDescription")
            .required<std::string()>("hxaxFrontHint")
            .required<std::string()>("hxaxBackDescription")
            .required<std::string()>("hxaxBackHint");
        return registry.protocolNamed(kHXAccessibilityNoteCardInfoProtocol);
    }();
    return declared;
}
