// Every entry point traps the library's errors itself; nothing here is C++.
#include "GFPDFShim.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct gfpdf_doc {
    fz_context* ctx;
    pdf_document* pdf;
};

static void fail(fz_context* ctx, gfpdf_status* st) {
    if (!st) return;
    st->failed = 1;
    snprintf(st->message, sizeof st->message, "%s", ctx ? fz_caught_message(ctx) : "no PDF context");
}

static void ok(gfpdf_status* st) {
    if (st) {
        st->failed = 0;
        st->message[0] = 0;
    }
}

static void quiet(void* user, const char* message) {
    (void)user;
    (void)message;
}

static fz_context* new_context(size_t store_limit, gfpdf_status* st) {
    fz_context* ctx = fz_new_context(NULL, NULL, store_limit ? store_limit : FZ_STORE_DEFAULT);
    if (!ctx) {
        if (st) {
            st->failed = 1;
            snprintf(st->message, sizeof st->message, "cannot make a PDF context");
        }
        return NULL;
    }
    // The library's own warnings would name file contents on stderr; errors come back as statuses.
    fz_set_warning_callback(ctx, quiet, NULL);
    fz_set_error_callback(ctx, quiet, NULL);
    return ctx;
}

gfpdf_doc* gfpdf_open(const char* path, size_t store_limit, gfpdf_status* st) {
    fz_context* ctx = new_context(store_limit, st);
    if (!ctx) return NULL;
    pdf_document* pdf = NULL;
    fz_var(pdf);
    fz_try(ctx) {
        pdf = pdf_open_document(ctx, path);
        // A file whose pages cannot be counted is not usable; find out now.
        (void)pdf_count_pages(ctx, pdf);
    }
    fz_catch(ctx) {
        fail(ctx, st);
        if (pdf) pdf_drop_document(ctx, pdf);
        fz_drop_context(ctx);
        return NULL;
    }
    gfpdf_doc* doc = calloc(1, sizeof *doc);
    if (!doc) {
        pdf_drop_document(ctx, pdf);
        fz_drop_context(ctx);
        return NULL;
    }
    doc->ctx = ctx;
    doc->pdf = pdf;
    ok(st);
    return doc;
}

void gfpdf_close(gfpdf_doc* doc) {
    if (!doc) return;
    fz_try(doc->ctx) pdf_drop_document(doc->ctx, doc->pdf);
    fz_catch(doc->ctx) {}
    fz_drop_context(doc->ctx);
    free(doc);
}

int gfpdf_page_count(gfpdf_doc* doc, gfpdf_status* st) {
    int n = -1;
    fz_var(n);
    fz_try(doc->ctx) n = pdf_count_pages(doc->ctx, doc->pdf);
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return -1;
    }
    ok(st);
    return n;
}

int gfpdf_is_encrypted(gfpdf_doc* doc) {
    int encrypted = 0;
    fz_var(encrypted);
    fz_try(doc->ctx) encrypted = pdf_dict_get(doc->ctx, pdf_trailer(doc->ctx, doc->pdf), PDF_NAME(Encrypt)) != NULL;
    fz_catch(doc->ctx) encrypted = 1;
    return encrypted;
}

int gfpdf_needs_password(gfpdf_doc* doc) {
    int needs = 0;
    fz_var(needs);
    fz_try(doc->ctx) needs = pdf_needs_password(doc->ctx, doc->pdf);
    fz_catch(doc->ctx) needs = 1;
    return needs;
}

int gfpdf_authenticate(gfpdf_doc* doc, const char* password, gfpdf_status* st) {
    int done = 0;
    fz_var(done);
    fz_try(doc->ctx) done = pdf_authenticate_password(doc->ctx, doc->pdf, password) != 0;
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return 0;
    }
    ok(st);
    return done;
}

int gfpdf_allows_copy(gfpdf_doc* doc) {
    int allowed = 0;
    fz_var(allowed);
    fz_try(doc->ctx) allowed = pdf_has_permission(doc->ctx, doc->pdf, FZ_PERMISSION_COPY);
    fz_catch(doc->ctx) allowed = 0;
    return allowed;
}

static pdf_obj* trailer_entry(gfpdf_doc* doc, pdf_obj* key, gfpdf_status* st) {
    pdf_obj* obj = NULL;
    fz_var(obj);
    fz_try(doc->ctx) {
        obj = pdf_dict_get(doc->ctx, pdf_trailer(doc->ctx, doc->pdf), key);
        obj = pdf_keep_obj(doc->ctx, pdf_resolve_indirect(doc->ctx, obj));
    }
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return NULL;
    }
    ok(st);
    return obj;
}

pdf_obj* gfpdf_catalog(gfpdf_doc* doc, gfpdf_status* st) { return trailer_entry(doc, PDF_NAME(Root), st); }
pdf_obj* gfpdf_info(gfpdf_doc* doc, gfpdf_status* st) { return trailer_entry(doc, PDF_NAME(Info), st); }

pdf_obj* gfpdf_page_object(gfpdf_doc* doc, int index, gfpdf_status* st) {
    pdf_obj* obj = NULL;
    fz_var(obj);
    fz_try(doc->ctx) obj = pdf_keep_obj(doc->ctx, pdf_lookup_page_obj(doc->ctx, doc->pdf, index));
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return NULL;
    }
    ok(st);
    return obj;
}

pdf_obj* gfpdf_keep_obj(gfpdf_doc* doc, pdf_obj* obj) { return pdf_keep_obj(doc->ctx, obj); }
void gfpdf_drop_obj(gfpdf_doc* doc, pdf_obj* obj) { pdf_drop_obj(doc->ctx, obj); }

int gfpdf_obj_kind(gfpdf_doc* doc, pdf_obj* obj) {
    fz_context* ctx = doc->ctx;
    int kind = GFPDF_NULL;
    fz_var(kind);
    fz_try(ctx) {
        if (pdf_is_bool(ctx, obj)) kind = GFPDF_BOOL;
        else if (pdf_is_int(ctx, obj)) kind = GFPDF_INT;
        else if (pdf_is_real(ctx, obj)) kind = GFPDF_REAL;
        else if (pdf_is_name(ctx, obj)) kind = GFPDF_NAME;
        else if (pdf_is_string(ctx, obj)) kind = GFPDF_STRING;
        else if (pdf_is_array(ctx, obj)) kind = GFPDF_ARRAY;
        else if (pdf_is_dict(ctx, obj)) kind = GFPDF_DICT;
    }
    fz_catch(ctx) kind = GFPDF_NULL;
    return kind;
}

int gfpdf_obj_number(gfpdf_doc* doc, pdf_obj* obj) {
    int n = 0;
    fz_var(n);
    fz_try(doc->ctx) n = pdf_obj_parent_num(doc->ctx, obj);
    fz_catch(doc->ctx) n = 0;
    return n;
}

static pdf_obj* kept_resolved(fz_context* ctx, pdf_obj* obj) {
    return obj ? pdf_keep_obj(ctx, pdf_resolve_indirect(ctx, obj)) : NULL;
}

pdf_obj* gfpdf_dict_get(gfpdf_doc* doc, pdf_obj* dict, const char* key, gfpdf_status* st) {
    pdf_obj* obj = NULL;
    fz_var(obj);
    fz_try(doc->ctx) obj = kept_resolved(doc->ctx, pdf_dict_gets(doc->ctx, dict, key));
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return NULL;
    }
    ok(st);
    return obj;
}

pdf_obj* gfpdf_dict_get_inheritable(gfpdf_doc* doc, pdf_obj* dict, const char* key, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_obj* name = NULL;
    pdf_obj* obj = NULL;
    fz_var(name);
    fz_var(obj);
    fz_try(ctx) {
        name = pdf_new_name(ctx, key);
        obj = kept_resolved(ctx, pdf_dict_get_inheritable(ctx, dict, name));
    }
    fz_always(ctx) pdf_drop_obj(ctx, name);
    fz_catch(ctx) {
        fail(ctx, st);
        return NULL;
    }
    ok(st);
    return obj;
}

int gfpdf_dict_len(gfpdf_doc* doc, pdf_obj* dict) {
    int n = 0;
    fz_var(n);
    fz_try(doc->ctx) n = pdf_dict_len(doc->ctx, dict);
    fz_catch(doc->ctx) n = 0;
    return n;
}

const char* gfpdf_dict_key(gfpdf_doc* doc, pdf_obj* dict, int i) {
    const char* key = NULL;
    fz_var(key);
    fz_try(doc->ctx) key = pdf_to_name(doc->ctx, pdf_dict_get_key(doc->ctx, dict, i));
    fz_catch(doc->ctx) key = NULL;
    return key;
}

int gfpdf_array_len(gfpdf_doc* doc, pdf_obj* array) {
    int n = 0;
    fz_var(n);
    fz_try(doc->ctx) n = pdf_array_len(doc->ctx, array);
    fz_catch(doc->ctx) n = 0;
    return n;
}

pdf_obj* gfpdf_array_get(gfpdf_doc* doc, pdf_obj* array, int i, gfpdf_status* st) {
    pdf_obj* obj = NULL;
    fz_var(obj);
    fz_try(doc->ctx) obj = kept_resolved(doc->ctx, pdf_array_get(doc->ctx, array, i));
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return NULL;
    }
    ok(st);
    return obj;
}

const char* gfpdf_name(gfpdf_doc* doc, pdf_obj* obj) {
    const char* name = "";
    fz_var(name);
    fz_try(doc->ctx) name = pdf_to_name(doc->ctx, obj);
    fz_catch(doc->ctx) name = "";
    return name;
}

const char* gfpdf_text(gfpdf_doc* doc, pdf_obj* obj, gfpdf_status* st) {
    const char* text = NULL;
    fz_var(text);
    fz_try(doc->ctx) text = pdf_to_text_string(doc->ctx, obj);
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return NULL;
    }
    ok(st);
    return text;
}

double gfpdf_number(gfpdf_doc* doc, pdf_obj* obj) {
    double v = 0;
    fz_var(v);
    fz_try(doc->ctx) v = pdf_is_int(doc->ctx, obj) ? (double)pdf_to_int64(doc->ctx, obj) : pdf_to_real(doc->ctx, obj);
    fz_catch(doc->ctx) v = 0;
    return v;
}

int gfpdf_bool(gfpdf_doc* doc, pdf_obj* obj) {
    int v = 0;
    fz_var(v);
    fz_try(doc->ctx) v = pdf_to_bool(doc->ctx, obj);
    fz_catch(doc->ctx) v = 0;
    return v;
}

int gfpdf_same_object(gfpdf_doc* doc, pdf_obj* a, pdf_obj* b) {
    if (a == b) return 1;
    int same = 0;
    fz_var(same);
    // One indirect object always resolves to the one loaded object, so identity is the pointer.
    fz_try(doc->ctx) same = pdf_resolve_indirect(doc->ctx, a) == pdf_resolve_indirect(doc->ctx, b);
    fz_catch(doc->ctx) same = 0;
    return same;
}

pdf_obj* gfpdf_lookup_dest(gfpdf_doc* doc, pdf_obj* needle, gfpdf_status* st) {
    pdf_obj* obj = NULL;
    fz_var(obj);
    fz_try(doc->ctx) obj = kept_resolved(doc->ctx, pdf_lookup_dest(doc->ctx, doc->pdf, needle));
    fz_catch(doc->ctx) {
        fail(doc->ctx, st);
        return NULL;
    }
    ok(st);
    return obj;
}

int gfpdf_page_number_of(gfpdf_doc* doc, pdf_obj* page, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_obj* ref = NULL;
    int n = -1;
    fz_var(ref);
    fz_var(n);
    fz_try(ctx) {
        // Pages are found by their object number, so a resolved dictionary goes back to its reference.
        if (pdf_is_indirect(ctx, page)) ref = pdf_keep_obj(ctx, page);
        else if (pdf_obj_parent_num(ctx, page) > 0) ref = pdf_new_indirect(ctx, doc->pdf, pdf_obj_parent_num(ctx, page), 0);
        if (ref && pdf_resolve_indirect(ctx, ref) == pdf_resolve_indirect(ctx, page))
            n = pdf_lookup_page_number(ctx, doc->pdf, ref);
    }
    fz_always(ctx) pdf_drop_obj(ctx, ref);
    fz_catch(ctx) {
        fail(ctx, st);
        return -1;
    }
    ok(st);
    return n;
}

int gfpdf_page_transform(gfpdf_doc* doc, int index, float ctm[6], gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_page* page = NULL;
    fz_var(page);
    fz_try(ctx) {
        page = pdf_load_page(ctx, doc->pdf, index);
        fz_rect media;
        fz_matrix m;
        pdf_page_transform(ctx, page, &media, &m);
        ctm[0] = m.a, ctm[1] = m.b, ctm[2] = m.c, ctm[3] = m.d, ctm[4] = m.e, ctm[5] = m.f;
    }
    fz_always(ctx) fz_drop_page(ctx, (fz_page*)page);
    fz_catch(ctx) {
        fail(ctx, st);
        return 0;
    }
    ok(st);
    return 1;
}

gfpdf_char* gfpdf_page_chars(gfpdf_doc* doc, int index, size_t max_chars, size_t* count, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    fz_page* page = NULL;
    fz_stext_page* text = NULL;
    gfpdf_char* chars = NULL;
    size_t n = 0, cap = 0;
    int line = 0;
    fz_var(page);
    fz_var(text);
    fz_var(chars);
    fz_var(n);
    fz_var(cap);
    fz_var(line);
    *count = 0;
    fz_try(ctx) {
        page = (fz_page*)pdf_load_page(ctx, doc->pdf, index);
        fz_stext_options options;
        memset(&options, 0, sizeof options);
        text = fz_new_stext_page_from_page(ctx, page, &options);
        for (fz_stext_block* b = text->first_block; b; b = b->next) {
            if (b->type != FZ_STEXT_BLOCK_TEXT) continue;
            for (fz_stext_line* l = b->u.t.first_line; l; l = l->next, ++line) {
                for (fz_stext_char* c = l->first_char; c; c = c->next) {
                    if (n == max_chars) fz_throw(ctx, FZ_ERROR_GENERIC, "page has too many characters");
                    if (n == cap) {
                        size_t next = cap ? cap * 2 : 256;
                        if (next > max_chars) next = max_chars;
                        gfpdf_char* grown = realloc(chars, next * sizeof *chars);
                        if (!grown) fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory for page text");
                        chars = grown;
                        cap = next;
                    }
                    fz_rect r = fz_rect_from_quad(c->quad);
                    chars[n].c = c->c;
                    chars[n].x0 = r.x0, chars[n].y0 = r.y0, chars[n].x1 = r.x1, chars[n].y1 = r.y1;
                    chars[n].line = line;
                    ++n;
                }
            }
        }
    }
    fz_always(ctx) {
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        free(chars);
        fail(ctx, st);
        return NULL;
    }
    ok(st);
    *count = n;
    return chars;
}

int gfpdf_render(gfpdf_doc* doc, int index, const float matrix[6], int x, int y, int w, int h, int annotations,
                 unsigned char* samples, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_page* page = NULL;
    fz_pixmap* pix = NULL;
    fz_device* dev = NULL;
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx) {
        page = pdf_load_page(ctx, doc->pdf, index);
        fz_rect media;
        fz_matrix page_ctm;
        pdf_page_transform(ctx, page, &media, &page_ctm);
        fz_matrix m = fz_make_matrix(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
        // Running a page applies its own transform first; undo it so the caller's matrix starts in PDF space.
        fz_matrix total = fz_concat(fz_invert_matrix(page_ctm), m);
        fz_irect box = fz_make_irect(x, y, x + w, y + h);
        pix = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_bgr(ctx), box, NULL, 1, samples);
        // Pages are paper: white under whatever they paint.
        fz_clear_pixmap_with_value(ctx, pix, 0xff);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        if (annotations) fz_run_page(ctx, (fz_page*)page, dev, total, NULL);
        else fz_run_page_contents(ctx, (fz_page*)page, dev, total, NULL);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, (fz_page*)page);
    }
    fz_catch(ctx) {
        fail(ctx, st);
        return 0;
    }
    ok(st);
    return 1;
}

void gfpdf_drop_cached_pages(gfpdf_doc* doc) {
    fz_try(doc->ctx) fz_empty_store(doc->ctx);
    fz_catch(doc->ctx) {}
}

int gfpdf_save_encrypted(const char* in_path, const char* out_path, const char* user, const char* owner,
                         int permissions, gfpdf_status* st) {
    fz_context* ctx = new_context(0, st);
    if (!ctx) return 0;
    pdf_document* pdf = NULL;
    int done = 0;
    fz_var(pdf);
    fz_var(done);
    fz_try(ctx) {
        pdf = pdf_open_document(ctx, in_path);
        pdf_write_options options = pdf_default_write_options;
        options.do_encrypt = PDF_ENCRYPT_AES_256;
        options.permissions = permissions;
        snprintf(options.upwd_utf8, sizeof options.upwd_utf8, "%s", user);
        snprintf(options.opwd_utf8, sizeof options.opwd_utf8, "%s", owner);
        pdf_save_document(ctx, pdf, out_path, &options);
        done = 1;
    }
    fz_always(ctx) pdf_drop_document(ctx, pdf);
    fz_catch(ctx) fail(ctx, st);
    fz_drop_context(ctx);
    if (done) ok(st);
    return done;
}

void gfpdf_free(void* p) { free(p); }
