#pragma once
// The base of every place in a textbook a reader can be taken to or a link can
// name: a place inside a content node, or inside a glossary entry.

#include "platform/core/OBObject.h"

class HXModelContentNode;
class OBRegistry;

class HXModelBoundAnchor : public OBObject {
public:
    // "initWithContentNode:"
    static Ref<HXModelBoundAnchor> makeWithContentNode(HXModelContentNode* node);
    // "initWithGlossaryEntry:"
    static Ref<HXModelBoundAnchor> makeWithGlossaryEntry(Ref<OBObject> entry);

    // Not retained: the node tree owns its nodes.
    Ref<HXModelContentNode> contentNode() const;
    void setContentNode(HXModelContentNode* node);
    const Ref<OBObject>& glossaryEntry() const noexcept { return _glossaryEntry; }
    void setGlossaryEntry(Ref<OBObject> entry) { _glossaryEntry = std::move(entry); }

    static void obRegister(OBRegistry&);

protected:
    explicit HXModelBoundAnchor(HXModelContentNode* node);
    explicit HXModelBoundAnchor(Ref<OBObject> glossaryEntry) : _glossaryEntry(std::move(glossaryEntry)) {}

private:
    Weak<HXModelContentNode> _contentNode;
    Ref<OBObject> _glossaryEntry;
};
