/*
 * Builds both faces of a glossary card from an entry known only as a runtime object. Each message
 * to the entry or its info follows a check that the object answers it, so a missing entry leads to
 * an empty term, a null context or a back without a new body. The front's body is made from the
 * term as plain text; the back's body is made from the storage handed to a load callback.
 */
#include "HXGlossaryNoteCardInfo.h"

#include "HXNoteCardContentLayer.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyOptions.h"

#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"


OB_REGISTERS(HXGlossaryNoteCardInfo);

namespace {
constexpr int32_t kCentredAlignment = 2, kNaturalAlignment = 4;
constexpr double kDefinitionCharacterSpacing = -0.01;

// A null object answers nothing, so callers need no null check of their own.
bool answers(OBObject* object, OBSel selector) { return object && obRespondsToSelector(object, selector); }
}  // namespace

std::string HXGlossaryNoteCardInfo::term() const {
    if (!answers(_glossaryEntry.get(), OB_SEL("term"))) return {};
    return obSend<std::string>(_glossaryEntry.get(), OB_SEL("term"));
}

// The alphabetically first term compares last, so it ends on top.
int64_t HXGlossaryNoteCardInfo::compareToNoteCard(HXNoteCardInfo* other) {
    auto* card = dynamic_cast<HXGlossaryNoteCardInfo*>(other);
    if (!card) {
        RVU_ASSERT_FAILURE("-[HXGlossaryNoteCardInfo compareToNoteCard:]", "invalid nil value for '%s'", "glossaryCard");
        return 0;
    }
    // Only the sign is used, and it is turned round: "apple" against "Banana" compares below zero
    // and gives 1, the reverse gives -1, and "Cell" against "cELL" gives 0.
    const int64_t c = int64_t(obCaseInsensitiveCompare(term(), card->term()));
    return c < 0 ? 1 : c > 0 ? -1 : 0;
}

// Without options the card is not shown.
bool HXGlossaryNoteCardInfo::shouldShowWithStudyOptions(HXStudyOptions* options) { return options && options->showVocabulary(); }

void HXGlossaryNoteCardInfo::populateNoteCardFront(HXNoteCardContentLayer* face) {
    if (!face) return;
    // Stays null when the entry has no context to give; the text is then set without one.
    RVPObjectContext* context = nullptr;
    if (answers(_glossaryEntry.get(), OB_SEL("context")))
        context = obSend<RVPObjectContext*>(_glossaryEntry.get(), OB_SEL("context"));
    Ref<HXNoteCardStorageLayer> body = HXNoteCardStorageLayer::make();
    body->setText_context(term(), context);
    body->setCardTextSettings(nullptr, 0, kCentredAlignment);
    face->setBodyLayer(body.get());
    face->setShowFlipGlyph(hasBackContent());
    face->setTitle(_title);
}

// The definition is loaded at once; the entry calls back before it returns.
void HXGlossaryNoteCardInfo::populateNoteCardBack(HXNoteCardContentLayer* face) {
    if (!face) return;
    // The callback holds its own reference, so the face lives as long as the block does, even if
    // the entry keeps the block.
    Ref<HXNoteCardContentLayer> target(face);
    std::function<void(OBObject*, OBObject*)> filled = [target](OBObject*, OBObject* info) {
        // Also catches a null info. The face then keeps whatever body it had.
        if (!answers(info, OB_SEL("bodyStorage"))) return;
        // The entry's info answers the textbook's own storage.
        const Ref<HXWPStorage> definition = obSend<Ref<HXWPStorage>>(info, OB_SEL("bodyStorage"));
        if (!definition) return;
        Ref<HXNoteCardStorageLayer> body = HXNoteCardStorageLayer::make();
        // The range is the definition's own, so the whole text goes on the card.
        body->setStorage_range(definition.get(), definition->range());
        body->setCardTextSettings(nullptr, kDefinitionCharacterSpacing, kNaturalAlignment);
        target->setBodyLayer(body.get());
    };
    if (answers(_glossaryEntry.get(), OB_SEL("synchronouslyLoadInfoOnComplete:")))
        obSend<void>(_glossaryEntry.get(), OB_SEL("synchronouslyLoadInfoOnComplete:"), OBBlock::make(filled).get());
    // The glyph and title are set outside the callback, so the back gets them even when no
    // definition arrives.
    face->setShowFlipGlyph(hasBackContent());
    face->setTitle(_backTitle);
}

void HXGlossaryNoteCardInfo::obRegister(OBRegistry& r) {
    using C = HXGlossaryNoteCardInfo;
    r.def<C, OBObject>("HXGlossaryNoteCardInfo")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("HXNoteCardInfo")
        .ivar("_glossaryEntry", &C::_glossaryEntry)
        .ivar("_title", &C::_title)
        .ivar("_backTitle", &C::_backTitle)
        .property("glossaryEntry", &C::glossaryEntry, &C::setGlossaryEntry)
        .exposed("noteCardTypeSortOrder", &C::noteCardTypeSortOrder)
        .exposed("hasBackContent", &C::hasBackContent)
        .exposed("isEmptyCard", &C::isEmptyCard);
}
