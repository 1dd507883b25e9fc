#pragma once
// The body of the empty study card: a heading and a line of help, centred on the card, saying either that the
// chapter has no study cards or that the study options hide them all; in the second case with a
// "View All Cards" button that shows everything again.

#include "HXNoteCardBodyLayer.h"

class HXInteractiveButtonLayer;
class HXMultiLineLabel;
class HXStudyOptions;

class HXNoteCardEmptyLayer : public HXNoteCardBodyLayer {
public:
    // "initWithStudyOptions:unfilteredContentAvailable:"
    static Ref<HXNoteCardEmptyLayer> makeWithStudyOptions(HXStudyOptions* options, bool unfilteredContentAvailable);

    void setLayoutContext(HXNoteCardLayoutContext* context) override;
    GFSize sizeThatFits(GFSize size) override;
    bool shouldForceCentered() override { return true; }
    std::vector<Ref<UXLayer>> interactiveLayers() override;

    HXMultiLineLabel* headingLabel() const noexcept { return _headingLabel.get(); }
    HXMultiLineLabel* bodyLabel() const noexcept { return _bodyLabel.get(); }
    HXInteractiveButtonLayer* viewAllCardsButton() const noexcept { return _viewAllCardsButton.get(); }
    // The button's action: the study options show everything.
    void viewAllCards(OBObject* sender);

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardEmptyLayer() = default;
    void impl_layoutSublayers();

private:
    void buildLabels();
    void buildButton();
    double scale() const;

    Ref<HXStudyOptions> _studyOptions;
    Ref<HXMultiLineLabel> _headingLabel;
    Ref<HXMultiLineLabel> _bodyLabel;
    Ref<HXInteractiveButtonLayer> _viewAllCardsButton;
    bool _isUnfilteredContentAvailable = false;
    GFSize _buttonSize{};
};
