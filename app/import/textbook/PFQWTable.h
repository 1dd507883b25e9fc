#pragma once
// The table reader of textbook content documents (each layout's subreader of
// `PFQWDualTable`): the generic table, whose requested column break stays one
// in the paginated layout and becomes a paragraph break in the flow layout;
// after an inline table the layout's next line hint starts a line.

#include "app/import/drawables/PFXTable.h"

class OBRegistry;

class PFQWTable : public PFXTable {
public:
    static Ref<PFQWTable> make() { return adopt(new PFQWTable()); }
    bool canAddColumnBreak(PFXHtmlReaderState* state) const override;
    // The line after an inline table starts where the layout's next hint says.
    void addLineHintAfterInlineTable(PFXHtmlReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWTable() = default;
};
