#pragma once
// Every length, font size, colour level and layout switch of the flow table of contents, chosen by the display
// environment of its context: a compact set for tablet windows with a compact side, a regular set for full
// tablet windows and a large-tablet set whose two margins follow the orientation. Values are cached per key
// until `invalidate`, whatever the context; the owner invalidates whenever the environment may have changed.
// Outside the tablet display classes nothing matches: lengths read 0 and flags NO. Main thread only.

#include "app/mediacore/configuration/VXConfiguration.h"

class HXFlowTOCConfiguration : public VXConfiguration {
public:
    // "initWithContext:": the context (not retained) offers frame and trait environments.
    static Ref<HXFlowTOCConfiguration> makeWithContext(OBObject* context);
    ~HXFlowTOCConfiguration() override;

    Ref<OBObject> context() const { return _context.lock(); }

    double cellHeight() { return number("cellHeight"); }
    double chapterLabelFontSize() { return number("chapterLabelFontSize"); }
    bool constrainTableWidthToLegacySlabetWidth() { return flag("constrainTableWidthToLegacySlabetWidth"); }
    double discloseButtonLeftMargin() { return number("discloseButtonLeftMargin"); }
    double discloseButtonRadius() { return number("discloseButtonRadius"); }
    double discloseButtonRightMargin() { return number("discloseButtonRightMargin"); }
    double discloseButtonWidth() { return number("discloseButtonWidth"); }
    double headerImageToTocTableMargin() { return number("headerImageToTocTableMargin"); }
    bool multiLevelIndent() { return flag("multiLevelIndent"); }
    double ordinalNumberColorWhite() { return number("ordinalNumberColorWhite"); }
    double ordinalNumberLeftMargin() { return number("ordinalNumberLeftMargin"); }
    double ordinalNumberRightMarginChapter() { return number("ordinalNumberRightMarginChapter"); }
    double ordinalNumberRightMarginSection() { return number("ordinalNumberRightMarginSection"); }
    double ordinalWidthLevel1() { return number("ordinalWidthLevel1"); }
    double ordinalWidthLevel2() { return number("ordinalWidthLevel2"); }
    double ordinalWidthLevel3() { return number("ordinalWidthLevel3"); }
    double pageNumberColorWhite() { return number("pageNumberColorWhite"); }
    bool pageNumberDynamicWidth() { return number("pageNumberDynamicWidth") != 0; }
    double pageNumberFontSize() { return number("pageNumberFontSize"); }
    double pageNumberLeftMargin() { return number("pageNumberLeftMargin"); }
    double pageNumberWidth() { return number("pageNumberWidth"); }
    double sectionLabelFontSize() { return number("sectionLabelFontSize"); }
    double sectionLabelRightMargin() { return number("sectionLabelRightMargin"); }
    double separatorColorWhite() { return number("separatorColorWhite"); }
    double viewTopToTocTableMargin() { return number("viewTopToTocTableMargin"); }

    static void obRegister(OBRegistry&);

private:
    HXFlowTOCConfiguration() = default;
    void _setupCompact();
    void _setupRegular();
    void _setupMegaPad();
    double number(std::string_view key);
    bool flag(std::string_view key);

    Weak<OBObject> _context;
};
