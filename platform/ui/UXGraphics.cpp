/*
 * Keeps a stack of drawing contexts whose top is the current one, and turns what image contexts
 * hold into images. Pushed contexts and image contexts share the stack, told apart by a flag, and
 * the image functions look at the top entry alone. Calls must therefore nest: a context pushed
 * inside an image context has to be popped before the image can be taken.
 */
#include "platform/ui/UXGraphics.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <vector>

namespace {

struct Entry {
    Ref<GFContext> context;
    bool isImageContext;
};

// Being thread_local, the stack is separate for each thread: a context pushed on one is not
// current on another.
std::vector<Entry>& stack() {
    thread_local std::vector<Entry> entries;
    return entries;
}

}  // namespace

GFContext* UXGraphicsGetCurrentContext() { return stack().empty() ? nullptr : stack().back().context.get(); }

void UXGraphicsPushContext(GFContext* context) { stack().push_back({Ref<GFContext>(context), false}); }

void UXGraphicsPopContext() {
    if (stack().empty()) {
        OB_REPORT("UXGraphicsPopContext", "no context to pop");
        return;
    }
    stack().pop_back();
}

void UXGraphicsBeginImageContext(GFSize size) { UXGraphicsBeginImageContextWithOptions(size, false, 1); }

void UXGraphicsBeginImageContextWithOptions(GFSize size, bool opaque, GFFloat scale) {
    if (scale <= 0) scale = UXScreen::mainScreen()->scale();
    Ref<GFContext> context =
        size.width > 0 && size.height > 0
            ? GFContext::makeBitmap(size, scale, opaque ? GFBitmapFormat::RGB : GFBitmapFormat::RGBA, true)
            : nullptr;
    // Nothing has been pushed yet, so the context that was current before the call stays current.
    if (!context) {
        OB_REPORT("UXGraphicsBeginImageContext", "invalid context size {%g, %g}", size.width, size.height);
        return;
    }
    stack().push_back({context, true});
}

Ref<UXImage> UXGraphicsGetImageFromCurrentImageContext() {
    if (stack().empty() || !stack().back().isImageContext) return nullptr;
    GFContext* context = stack().back().context.get();
    return UXImage::imageWithGFImage_scale_orientation(context->makeImage(), context->scale(), UXImageOrientation::Up);
}

void UXGraphicsEndImageContext() {
    if (stack().empty() || !stack().back().isImageContext) {
        OB_REPORT("UXGraphicsEndImageContext", "the current context is not an image context");
        return;
    }
    stack().pop_back();
}

Ref<UXImage> UXGraphicsEndImageContextTakingImage() {
    if (stack().empty() || !stack().back().isImageContext) {
        OB_REPORT("UXGraphicsEndImageContext", "the current context is not an image context");
        return nullptr;
    }
    // Moved out first, because pop_back destroys the entry and with it the stack's hold on the
    // context.
    Ref<GFContext> context = std::move(stack().back().context);
    stack().pop_back();
    // Read before the call below, since C++ leaves the order of arguments open and takeImage could
    // otherwise run first.
    const GFFloat scale = context->scale();
    return UXImage::imageWithGFImage_scale_orientation(context->takeImage(), scale, UXImageOrientation::Up);
}

OBData UXImagePNGRepresentation(const UXImage* image) {
    if (!image) return {};
    // Rendering at the image's own size applies its orientation to the pixels before they are
    // encoded.
    return image->renderedImageForSize(image->size())->pngData();
}

OBData UXImageJPEGRepresentation(const UXImage* image, GFFloat quality) {
    if (!image) return {};
    return image->renderedImageForSize(image->size())->jpegData(quality);
}

void UXRectFill(GFRect rect) {
    if (GFContext* context = UXGraphicsGetCurrentContext()) context->fillRect(rect);
}
