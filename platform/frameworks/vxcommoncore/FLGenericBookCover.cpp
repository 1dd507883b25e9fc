#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"

#include "platform/draw/GFContext.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"

#include <functional>

namespace {
constexpr double kMaximumSide = 4096;

struct Shade {
    double r, g, b;
};

// Muted cloth colours; style 7 is the plain gray of a cover that has not arrived.
constexpr Shade kStyles[] = {{0.36, 0.42, 0.55}, {0.55, 0.33, 0.30}, {0.30, 0.48, 0.40}, {0.52, 0.45, 0.30},
                             {0.45, 0.35, 0.52}, {0.28, 0.45, 0.55}, {0.50, 0.50, 0.46}, {0.78, 0.78, 0.80}};

Ref<GFImage> draw(const FLGenericBookCoverOptions& options, const Shade& shade, GFSize pixelSize) {
    if (!(pixelSize.width >= 1 && pixelSize.height >= 1) || pixelSize.width > kMaximumSide ||
        pixelSize.height > kMaximumSide)
        return nullptr;
    Ref<GFContext> context = VXThumbnailUtilities::newBitmapContextForSize(pixelSize);
    if (!context) return nullptr;
    const double w = pixelSize.width, h = pixelSize.height;
    context->setFillColorRGBA(shade.r, shade.g, shade.b, 1);
    context->fillRect({{0, 0}, {w, h}});
    const double spine = std::max(1.0, w * 0.06);
    context->setFillColorRGBA(shade.r * 0.7, shade.g * 0.7, shade.b * 0.7, 1);
    context->fillRect({{options.rightToLeft ? w - spine : 0, 0}, {spine, h}});
    if (options.audiobook) {
        const double mark = std::max(2.0, w * 0.16);
        context->setFillColorRGBA(1, 1, 1, 0.85);
        context->fillRect({{w - mark * 1.5, mark * 0.5}, {mark, mark}});
    }
    return VXThumbnailUtilities::finalizeBitmap(context.get());
}
}  // namespace

Ref<GFImage> FLGenericBookCoverCreateImage(const std::string& title, const std::string& author,
                                           const FLGenericBookCoverOptions& options, GFSize pixelSize) {
    size_t pick = std::hash<std::string>{}(title + "\n" + author) % 7;
    return draw(options, kStyles[pick], pixelSize);
}

Ref<GFImage> FLGenericBookCoverCreateImageWithStyle(const std::string&, const std::string&,
                                                    const FLGenericBookCoverOptions& options, int64_t, int64_t,
                                                    int64_t style, GFSize pixelSize) {
    return draw(options, kStyles[style >= 0 && style <= 7 ? style : 0], pixelSize);
}
