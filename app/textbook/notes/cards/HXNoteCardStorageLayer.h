#pragma once
// A study card body that shows text: a passage with its own styles, a note, a glossary term or definition.
// The text is drawn as one image, its font size picked from a fixed table so that short texts show large
// and long ones small; short texts are centred on the card, long ones start at the top and scroll. The
// image never grows past what the drawing layer can make: text beyond that is not drawn.

#include "HXNoteCardBodyLayer.h"

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <functional>
#include <optional>
#include <string>

class HXTemporaryObjectContext;
class RVPObjectContext;
class RVUColor;
class RVWPLineSpacing;
class RVWPStorage;

class HXNoteCardStorageLayer : public HXNoteCardBodyLayer {
public:
    static Ref<HXNoteCardStorageLayer> make();
    ~HXNoteCardStorageLayer() override;

    RVWPStorage* storage() const noexcept { return _storage.get(); }
    // A copy of the range with its styles; a range past the storage's end is moved back to end there.
    void setStorage_range(RVWPStorage* storage, OBRange range);
    void setText_context(const std::string& text, RVPObjectContext* context);
    void setFontFamily_textColor_underlineColor_characterSpacing_lineSpacingMode_lineSpacingAmount_alignment(
        const std::string& family, RVUColor* textColor, RVUColor* underlineColor, double characterSpacing, int32_t lineSpacingMode,
        double lineSpacingAmount, int32_t alignment);
    // The card's own text look: the system font's family in black, single spacing, and the given rest.
    void setCardTextSettings(RVUColor* underlineColor, double characterSpacing, int32_t alignment);
    void setFontSize(double size) { setFontSize_lineSpacing(size, nullptr); }
    void setFontSize_lineSpacingMode_lineSpacingAmount(double size, int32_t mode, double amount);
    void setFontSize_lineSpacing(double size, RVWPLineSpacing* lineSpacing);

    GFSize sizeThatFits(GFSize size) override;
    GFRect contentFrame() override;
    void setLayoutContext(HXNoteCardLayoutContext* context) override;
    // The union of the rendered lines, in this layer's space; null without lines.
    GFRect textFrame();
    size_t numberOfLines() const noexcept { return _lines.size(); }
    // Each rendered line's rectangle and baseline, in this layer's space.
    void i_performWithEachLine(const std::function<void(GFRect, double)>& block);
    UXLayer* imageLayer() const noexcept { return _imageLayer.get(); }
    GFSize imageSize() const noexcept { return _imageSize; }
    bool centerVertically() const noexcept { return _centerVertically; }
    // The font size the last rendering settled on.
    double renderedFontSize() const noexcept { return _renderedFontSize; }
    HXTemporaryObjectContext* context() const noexcept { return _context.get(); }

    // "i_updateStorageImageWithSize:"
    void updateStorageImageWithSize(GFSize size);

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardStorageLayer();
    // Makes and adds the image layer; every maker calls it once.
    void setUpImageLayer();
    void impl_layoutSublayers();
    void storageLayoutSublayers();
    void invalidateImage();

private:
    void showStorage(Ref<RVWPStorage> storage);
    double textScale() const;
    double bodyHeight() const;
    double textVerticalCenter() const;
    GFRect lineRect(const RVWPLineFragment& line) const;
    bool renderStep(double width, double fontSize, int32_t mode, double amount, size_t minimumLines);

    Ref<UXLayer> _imageLayer;
    GFSize _imageSize{};
    Ref<RVWPStorage> _storage;
    bool _storageImageValid = false;
    bool _centerVertically = false;
    std::vector<RVWPLineFragment> _lines;
    Ref<HXTemporaryObjectContext> _context;
    double _renderedFontSize = 0;
    Ref<OBObject> _pendingImage;
};
