#pragma once
// The plain peer of the text-layout benchmarks: Pango laying a text out in one column of a width, at 72 dpi
// in DejaVu Serif of a size; the seconds the layout itself takes (making the context is not counted).

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>

inline double vynPangoLayoutSeconds(const std::string& text, double columnWidth, double fontSize) {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 72);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Serif");
    pango_font_description_set_absolute_size(font, fontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(columnWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const auto start = std::chrono::steady_clock::now();
    pango_layout_set_text(layout, text.data(), int(text.size()));
    benchmark::DoNotOptimize(pango_layout_get_line_count(layout));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    return seconds;
}
