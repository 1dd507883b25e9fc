/*
 * Draws the leading pages of a PDF through MuPDF in one self-contained call that makes and drops
 * its own context. An error thrown by MuPDF on the way lands in the catch block and turns the
 * answer into -1.
 */
#include "pdf_reader_bench_peer.h"

#include <mupdf/fitz.h>

static void quiet(void* user, const char* message) {
    (void)user;
    (void)message;
}

int pdf_reader_bench_peer_draw(const char* path, int pages, int width, int height) {
    fz_context* ctx = fz_new_context(NULL, NULL, FZ_STORE_DEFAULT);
    if (!ctx) return -1;
    fz_set_warning_callback(ctx, quiet, NULL);
    fz_document* doc = NULL;
    int drawn = -1;
    /* fz_try rests on setjmp, so locals changed inside it need fz_var to hold their values in the
       always and catch blocks. */
    fz_var(doc);
    fz_var(drawn);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, path);
        const int count = fz_count_pages(ctx, doc);
        drawn = 0;
        for (int i = 0; i < pages && i < count; ++i) {
            fz_page* page = fz_load_page(ctx, doc, i);
            const fz_rect bounds = fz_bound_page(ctx, page);
            const float sx = (float)width / (bounds.x1 - bounds.x0), sy = (float)height / (bounds.y1 - bounds.y0);
            /* The smaller ratio keeps both sides within the limits: a 600 by 800 page into 300 by
               200 gives min(0.5, 0.25), so a 150 by 200 picture. */
            const float s = sx < sy ? sx : sy;
            fz_pixmap* pixmap = fz_new_pixmap_from_page(ctx, page, fz_scale(s, s), fz_device_rgb(ctx), 1);
            fz_drop_pixmap(ctx, pixmap);
            fz_drop_page(ctx, page);
            ++drawn;
        }
    }
    fz_always(ctx) fz_drop_document(ctx, doc);
    fz_catch(ctx) drawn = -1;
    fz_drop_context(ctx);
    return drawn;
}
