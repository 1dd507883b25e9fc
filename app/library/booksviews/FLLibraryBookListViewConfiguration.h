#pragma once
// The book list's series-folder metrics by display, scaled to the frame the
// list's series cell draws its folder in.

#include "app/library/booksviews/FLSeriesFolderLayerConfiguring.h"
#include "app/mediacore/configuration/VXConfiguration.h"

class FLLibraryBookListViewConfiguration : public VXConfiguration, public FLSeriesFolderLayerConfiguring {
public:
    // The context (held weakly) adopts the frame and trait environments: the list's series cell.
    static Ref<FLLibraryBookListViewConfiguration> initWithContext(OBObject* context);

    GFFloat p_getSeriesFolderBaseWidth();
    GFFloat p_getSeriesFolderBaseHeight();
    GFFloat seriesFolderBaseWidth() override;
    GFFloat seriesFolderBaseHeight() override;
    GFFloat seriesFolderCoverImageOffset() override;
    GFFloat seriesFolderCoverImageGap() override;
    // The value scaled by the smaller of the frame's and the base's width and height ratios;
    // unchanged without a frame provider or without a base size.
    GFFloat p_scaleMetric(GFFloat value);

    Ref<OBObject> context() const { return _context.lock(); }
    Ref<OBObject> frameProvider() const { return _frameProvider.lock(); }
    void setFrameProvider(OBObject* provider);

    static void obRegister(OBRegistry&);

private:
    FLLibraryBookListViewConfiguration() = default;
    GFFloat value(std::string_view key);

    Weak<OBObject> _context;
    Weak<OBObject> _frameProvider;
    FLSeriesFolderFrameProvider* _frameProviderView = nullptr;  // valid while the provider lives
};
