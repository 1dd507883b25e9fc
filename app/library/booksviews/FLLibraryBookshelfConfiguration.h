#pragma once
// The bookshelf's layout values by display: cover size, margins, spacings and
// row offsets of the grid, the series header's offsets and fonts, and the
// series stacks' folder metrics, each looked up for the context's display
// class, orientation, a few split-screen sizes and scale.

#include "app/library/booksviews/FLSeriesFolderLayerConfiguring.h"
#include "app/mediacore/configuration/VXConfiguration.h"

class UXFont;

class FLLibraryBookshelfConfiguration : public VXConfiguration, public FLSeriesFolderLayerConfiguring {
public:
    // The context (held weakly) adopts the frame and trait environments: the bookshelf controller.
    static Ref<FLLibraryBookshelfConfiguration> initWithContext(OBObject* context);

    GFSize coverSize();
    GFFloat verticalRowSpacing();
    GFFloat outerMargin();
    GFFloat minimumInset();
    GFFloat firstRowOffset();
    GFFloat seriesFirstRowOffset();
    GFFloat seriesTitleOffset();
    GFFloat seriesAuthorOffset();
    GFFloat _seriesTitleFontSize();
    GFFloat _seriesAuthorFontSize();
    // The light system font of the title size (the regular one where no light face is installed).
    Ref<UXFont> seriesTitleFont();
    Ref<UXFont> seriesAuthorFont();
    GFFloat seriesFolderBaseWidth() override;
    GFFloat seriesFolderBaseHeight() override;
    GFFloat seriesFolderCoverImageOffset() override;
    GFFloat seriesFolderCoverImageGap() override;
    Ref<OBObject> context() const { return _context.lock(); }

    static void obRegister(OBRegistry&);

private:
    FLLibraryBookshelfConfiguration() = default;
    GFFloat value(std::string_view key);
    void _setupPhone();
    void _setupRegularPhone();
    void _setupLargePhone();
    void _setupMegaPhone();
    void _setupPad();
    void _setupPadSize();
    void _setupMegaPad();
    void _setupDefault() {}

    Weak<OBObject> _context;
};
