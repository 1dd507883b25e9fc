#pragma once
// The textbook's additions to the engine's text storage: temporary storages (a
// copy of a piece of book text, or one around a plain string) whose styles are
// rewritten wholesale, so highlighted text shows on note cards and in note
// lists in the app's font, size and colour, without list numbers, fills or
// indents. Edits record no undo.

#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class RVPObjectContext;
class RVSStyle;
class RVUColor;
class RVWPStorage;

// "initTemporaryWithContext:storage:range:": a substorage over the range in the document context's
// temporary context; none when the engine makes none.
Ref<RVWPStorage> initTemporaryWithContext_storage_range(RVPObjectContext* context, RVWPStorage* storage, OBRange range);
// "initTemporaryWithContext:string:": a storage of kind 3 around the string in the temporary context,
// with a new stylesheet and the document root's default paragraph and list styles.
Ref<RVWPStorage> initTemporaryWithContext_string(RVPObjectContext* context, const std::string& string);

void setFontFamily_textColor(RVWPStorage* storage, const std::string* fontFamily, RVUColor* textColor);
void setFontFamily_fontSize_textColor(RVWPStorage* storage, const std::string* fontFamily, double fontSize, RVUColor* textColor);
void setFontFamily_fontSize_textColor_alignment_removeBackgroundFill_removeIndent(RVWPStorage* storage,
                                                                                   const std::string* fontFamily,
                                                                                   double fontSize, RVUColor* textColor,
                                                                                   int32_t alignment, bool removeFill,
                                                                                   bool removeIndent);
// With strip: the default paragraph style, so changed, over the whole text and no character style; without,
// only family, size and colour.
void setFontFamily_fontSize_textColor_underlineColor_underlineWidth_lineSpacing_characterSpacing_alignment_stripOtherAttributes(
    RVWPStorage* storage, const std::string* fontFamily, double fontSize, RVUColor* textColor, RVUColor* underlineColor,
    double underlineWidth, OBObject* lineSpacing, double characterSpacing, int32_t alignment, bool strip);
void removeSmartFields(RVWPStorage* storage);
// Each run's style of the kind, copied into the storage's context, changed by the block and put back.
void modifyEachParagraphStyleWithBlock(RVWPStorage* storage, const std::function<void(RVSStyle*)>& block);
void modifyEachCharacterStyleWithBlock(RVWPStorage* storage, const std::function<void(RVSStyle*)>& block);
void modifyEachListStyleWithBlock(RVWPStorage* storage, const std::function<void(RVSStyle*)>& block);
void removeAllCharacterStyles(RVWPStorage* storage);
// Every numbered list level becomes a bullet with the default label string.
void replaceListLabelTypeNumberWithBullet(RVWPStorage* storage);
