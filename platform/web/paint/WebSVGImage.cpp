/*
 * Recognises SVG documents and draws them into bitmap images with librsvg and cairo. isSVG looks
 * only at the start of the bytes; render checks the limits, settles the pixel size, parses the
 * document and draws it onto a cairo surface whose pixels go to GFImage. A failed step returns an
 * empty Ref and, if the caller passed a string, puts the reason there. The library calls go
 * through the table from rsvg(), which has to be checked before use.
 */
#include "platform/web/paint/WebSVGImage.h"
#include "platform/core/OBSharedLibrary.h"
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

// librsvg and the GLib it brings are loaded when the first SVG is drawn: a page without one, and
// every program that only lays text out, never loads them.
struct RsvgFunctions {
    decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    std::string failure;
};

// The static is initialised once, even if several threads arrive together. A failed load is kept
// as well and is not tried again.
const RsvgFunctions& rsvg() {
    static const RsvgFunctions functions = [] {
        // Static too, and finished before the table is, so it is destroyed after it and outlives
        // the pointers taken from it.
        static OBSharedLibrary library("librsvg-2.so." + std::to_string(LIBRSVG_MAJOR_VERSION));
        RsvgFunctions f;
        // The chain stops at the first function not found, so failure describes that one. A null
        // newFromData then marks the whole table as unusable, and it is the one pointer render
        // tests.
        if (!library.function("rsvg_handle_new_from_data", f.newFromData, &f.failure) ||
            !library.function("rsvg_handle_render_document", f.renderDocument, &f.failure) ||
            !library.function("g_object_unref", f.unref, &f.failure) ||
            !library.function("g_error_free", f.freeError, &f.failure))
            f.newFromData = nullptr;
        return f;
    }();
    return functions;
}

}  // namespace

bool WebSVGImage::isSVG(const OBData& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.bytes()), std::min<size_t>(bytes.size(), 4096));
    const size_t open = text.find("<svg");
    // The first character that is neither white space nor part of a byte order mark must be the
    // first "<". A document opening with an XML declaration passes; "text <svg" does not.
    return open != std::string_view::npos && text.find_first_not_of(" \t\r\n\xEF\xBB\xBF") == text.find('<');
}

Ref<GFImage> WebSVGImage::render(const OBData& bytes, GFSize size, double scale, std::string* failure) {
    auto fail = [&](std::string why) {
        if (failure) *failure = std::move(why);
        return Ref<GFImage>();
    };
    if (bytes.size() > kMaximumBytes) return fail("the SVG document is larger than 16 MiB");
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0)) return fail("the SVG image has no room");
    // Held within the pixel bound, keeping the box's shape.
    scale = std::min(scale, std::sqrt(double(kMaximumPixels) / (size.width * size.height)));
    // Rounded up so that a part pixel keeps its room: 10.2 by 5 at scale 2 gives 21 by 10.
    const int width = std::max(1, int(std::ceil(size.width * scale))), height = std::max(1, int(std::ceil(size.height * scale)));
    // The pixel bound limits the area, not the sides: a long, thin box can meet it and still be
    // too long here.
    if (width > 32767 || height > 32767) return fail("the SVG image is too large");
    const RsvgFunctions& svg = rsvg();
    if (!svg.newFromData) return fail("the SVG image cannot be drawn: " + svg.failure);
    // GLib expects the error pointer to be null going in. After a successful parse it still is, so
    // the drawing call can use it again.
    GError* error = nullptr;
    // From memory, without a base file: librsvg then resolves no reference outside the document.
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(svg.newFromData(bytes.bytes(), gsize(bytes.size()), &error),
                                                           svg.unref);
    if (!handle) {
        std::string why = error ? error->message : "not an SVG document";
        if (error) svg.freeError(error);
        return fail("the SVG document does not parse: " + why);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool drawn = svg.renderDocument(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    Ref<GFImage> image;
    if (drawn) {
        // Cairo may hold drawing back; the flush completes it before the pixels are read directly.
        // The stride goes along because rows can be padded.
        cairo_surface_flush(surface);
        image = GFImage::makeWithPixels(size_t(width), size_t(height), GFBitmapFormat::RGBA, cairo_image_surface_get_data(surface),
                                        size_t(cairo_image_surface_get_stride(surface)), scale);
    }
    // Released only after the pixels were read, and ahead of the failure return, so both outcomes
    // free the surface.
    cairo_surface_destroy(surface);
    if (!drawn) {
        std::string why = error ? error->message : "it does not draw";
        if (error) svg.freeError(error);
        return fail("the SVG document does not draw: " + why);
    }
    return image;
}
