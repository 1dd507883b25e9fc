#pragma once
// A `pattern` definition: at its end, an image fill of the package image its
// `image` child names, laid by its `fillTechnique` and tinted by `tintColor`.
// The image is a package file read whole, at most kMaximumImageBytes.

#include "app/import/styles/PFXSvgElement.h"

#include <cstdint>
#include <string>

class OBRegistry;

class PFXPattern : public PFXSvgElement {
public:
    static constexpr uint64_t kMaximumImageBytes = 64u << 20;

    // The image's package path.
    void setImageHref(std::string path) { mImageHref = std::move(path); }
    void end() override;
    static int32_t techniqueForName(const std::string& name);
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXPattern() = default;
    std::string mImageHref;
};
