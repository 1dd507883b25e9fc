#pragma once
// The plain peer of the text-layout benchmarks: Pango laying a text out in one column of a width, at 72 dpi
// in DejaVu Serif of a size; the seconds the layout itself takes (making the context is not counted).

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>

// One Pango layout of a column, made once and reused for every text laid into it.
class VynPangoColumn {
public:
    VynPangoColumn(double columnWidth, double fontSize) {
        _map = pango_cairo_font_map_new();
        _context = pango_font_map_create_context(_map);
        pango_cairo_context_set_resolution(_context, 72);
        _layout = pango_layout_new(_context);
        _font = pango_font_description_from_string("DejaVu Serif");
        pango_font_description_set_absolute_size(_font, fontSize * PANGO_SCALE);
        pango_layout_set_font_description(_layout, _font);
        pango_layout_set_width(_layout, int(columnWidth * PANGO_SCALE));
        pango_layout_set_wrap(_layout, PANGO_WRAP_WORD_CHAR);
    }
    ~VynPangoColumn() {
        pango_font_description_free(_font);
        g_object_unref(_layout);
        g_object_unref(_context);
        g_object_unref(_map);
    }
    VynPangoColumn(const VynPangoColumn&) = delete;
    VynPangoColumn& operator=(const VynPangoColumn&) = delete;
    // Lays the text out; its line count.
    int layOut(const std::string& text) {
        pango_layout_set_text(_layout, text.data(), int(text.size()));
        return pango_layout_get_line_count(_layout);
    }

private:
    PangoFontMap* _map;
    PangoContext* _context;
    PangoLayout* _layout;
    PangoFontDescription* _font;
};

inline double vynPangoLayoutSeconds(const std::string& text, double columnWidth, double fontSize) {
    VynPangoColumn column(columnWidth, fontSize);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(column.layOut(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
