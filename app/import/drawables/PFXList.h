#pragma once
// The reader of `ol` and `ul`, and the list styles of the paragraphs read
// inside them: a variation of the document's default-none list style with nine
// levels of label kind (none, bullet string, number), number type, bullet,
// label indent and text indent, and the number of the paragraph's label. A
// list nested deeper than nine levels stays at the ninth; a `counter-reset`
// start is held to 32 bits.

#include "app/import/reader/PFXElementReader.h"

#include <cstdint>
#include <optional>
#include <string_view>

class OBRegistry;
class PFXHtmlEntryMediaState;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;

class PFXList : public PFXElementReader {
public:
    enum LabelKind : int64_t { kLabelNone = 0, kLabelImage = 1, kLabelBullet = 2, kLabelNumber = 3 };

    static Ref<PFXList> make() { return adopt(new PFXList()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "mapStartIndexWithStackEntry:": the number after "item" in `counter-reset`, else 0.
    static int64_t mapStartIndexWithStackEntry(const PFXHtmlStackEntry* entry);
    // "listTypeFromCssListStyleType:": the engine's number type, or none.
    static std::optional<int64_t> listTypeFromCssListStyleType(std::string_view type);
    // "labelIndentWithState:": the list's left padding plus the level above's indent, kept for the level.
    static double labelIndentWithState(PFXHtmlReaderState* state);
    // "textIndentWithOrientationState:": `-folians-list-text-indent` in font sizes; 0 without it.
    static double textIndentWithOrientationState(PFXHtmlEntryMediaState* media, PFXHtmlReaderState* state);
    // "mapBulletWithOrientationState:readerState:": the list style of a paragraph in a list.
    static void mapBulletWithOrientationState_readerState(PFXHtmlEntryMediaState* media, PFXHtmlReaderState* state);
    // "mapNonListStyleWithOrientationState:readerState:": a paragraph outside a list with a text indent.
    static void mapNonListStyleWithOrientationState_readerState(PFXHtmlEntryMediaState* media, PFXHtmlReaderState* state);
    // What the block reader asks of every paragraph it starts.
    static bool mapListStyleForHtmlEntry(PFXHtmlStackEntry* entry);

    static void obRegister(OBRegistry&);

protected:
    PFXList() = default;

private:
};
