#pragma once
// The flow header ("application/x-folians+flowhead"), read in the flow layout
// only: the flow body's first page, as tall as "-folians-head-height" of
// "html body", with the drawables read inside it floating on it (mode 6), and
// at its end the flow body's text box below it, inset by the "margin".

#include "app/import/css/PFSPropertySet.h"
#include "app/import/reader/PFXElementReader.h"

#include <string_view>

class OBRegistry;
class PFQWContentState;
class PFXHtmlDocMediaState;
class PFXHtmlReaderState;
class RVPObjectContext;
class RVWPColumnStyle;

class PFQWFlowInfo : public PFXElementReader {
public:
    static constexpr double kFlowPageWidth = 768;

    static Ref<PFQWFlowInfo> make() { return adopt(new PFQWFlowInfo()); }
    // "lengthForAttribute:contentState:": the current entry's attribute as a point length (0 when absent).
    static double lengthForAttribute_contentState(const char* attribute, PFQWContentState* state);
    // The flow text box's column style "Flow Column Style": one column, no padding, top-aligned.
    static Ref<RVWPColumnStyle> flowColumnStyle(RVPObjectContext* context);
    // The frozen properties the layout's style cache gives "html body"; none without a cache.
    static Ref<PFSPropertySet> htmlBodyPropertySet(PFXHtmlDocMediaState* layout);
    // The body box's top, right and left inset: a "margin" of exactly four lengths, else none (the bottom
    // is never used; a length that is not finite is 0).
    struct Insets {
        double top = 0, right = 0, left = 0;
    };
    static Insets marginInsets(const PFSPropertySet* properties, PFXHtmlReaderState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWFlowInfo() = default;
    double pointLength(std::string_view property, PFQWContentState* state) const;

    Ref<PFSPropertySet> mPropertySet;
};
