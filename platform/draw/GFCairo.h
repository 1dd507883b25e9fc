#pragma once
// For the drawing layer's own sources only (it pulls in Cairo): how its pixel
// formats are Cairo's.

#include "platform/draw/GFImage.h"

#include <cairo.h>

inline cairo_format_t gfCairoFormat(GFBitmapFormat format) {
    switch (format) {
        case GFBitmapFormat::RGBA: return CAIRO_FORMAT_ARGB32;
        case GFBitmapFormat::RGB: return CAIRO_FORMAT_RGB24;
        case GFBitmapFormat::A8: return CAIRO_FORMAT_A8;
    }
    return CAIRO_FORMAT_ARGB32;
}
