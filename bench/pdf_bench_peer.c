/*
 * Opens a PDF with MuPDF, counts its pages and returns how many outline entries it has at all
 * depths, or -1 on failure.
 */
#include "pdf_bench_peer.h"

#include <mupdf/fitz.h>

static void quiet(void* user, const char* message) {
    (void)user;
    (void)message;
}

// A null list counts 0; an entry with two childless children counts 3.
static int count_entries(fz_outline* o) {
    int n = 0;
    for (; o; o = o->next) n += 1 + count_entries(o->down);
    return n;
}

int pdf_bench_peer_open_outline(const char* path) {
    fz_context* ctx = fz_new_context(NULL, NULL, FZ_STORE_DEFAULT);
    if (!ctx) return -1;
    // Quiet as the layer is, so neither side pays for printing.
    fz_set_warning_callback(ctx, quiet, NULL);
    fz_document* doc = NULL;
    fz_outline* outline = NULL;
    int n = -1;
    // fz_try rests on setjmp, so fz_var keeps these values dependable after an error jumps out.
    fz_var(doc);
    fz_var(outline);
    fz_var(n);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, path);
        (void)fz_count_pages(ctx, doc);
        outline = fz_load_outline(ctx, doc);
        n = count_entries(outline);
    }
    fz_always(ctx) {
        fz_drop_outline(ctx, outline);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) n = -1;
    fz_drop_context(ctx);
    return n;
}
