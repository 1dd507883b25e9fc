/*
 * Keeps the data in the character data base and adds a target, which also serves as the node name.
 * The protected constructor leaves creation to DOMDocument, a friend, and to cloneShallow.
 */
#pragma once
// A processing instruction: a target and its data.
#include "platform/web/dom/DOMCharacterData.h"

class DOMProcessingInstruction : public DOMCharacterData {
public:
    const std::string& target() const noexcept { return _target; }
    std::string nodeName() const override { return _target; }
    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    DOMProcessingInstruction(DOMDocument* document, std::string target, std::string data)
        : DOMCharacterData(DOM_PROCESSING_INSTRUCTION_NODE, document, std::move(data)), _target(std::move(target)) {}
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
    std::string _target;
};
