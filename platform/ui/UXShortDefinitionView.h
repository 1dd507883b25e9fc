#pragma once
// A dictionary row's content ("_UXShortDefinitionView"): the dictionary's name
// above the first lines of its definition ("_definitionTextView"). Made in the
// dictionary screen's class-hook colours; the screen may recolour it.

#include "platform/ui/UXDictionaryDefinition.h"
#include "platform/ui/UXView.h"

class UXColor;
class UXLabel;

class UXShortDefinitionView : public UXView {
public:
    // Lines of the definition a row shows.
    static constexpr int64_t definitionLines = 3;

    void setDefinition(const UXDictionaryDefinition& definition);
    void setColors(const Ref<UXColor>& foreground, const Ref<UXColor>& background);
    UXLabel* dictionaryLabel() const noexcept { return _dictionaryLabel.get(); }
    UXLabel* definitionTextView() const noexcept { return _definitionTextView.get(); }

    static void obRegister(OBRegistry&);

protected:
    UXShortDefinitionView() = default;
    friend class UXView;

private:
    void impl_initWithFrame(GFRect frame);

    Ref<UXLabel> _dictionaryLabel;
    Ref<UXLabel> _definitionTextView;
};
