// Every entry point traps the library's errors itself; nothing here is C++.
#include "GFPDFShim.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <math.h>
#include <string.h>
#include <time.h>

enum { TREE_UNWALKED = -1, TREE_REFUSED = -2 };

struct leaf_number {
    int num;
    int index;
};

struct gfpdf_doc {
    fz_context* ctx;
    pdf_document* pdf;
    int locked;            /* a password is needed and none was given yet */
    int pages;             /* the leaves found, or TREE_UNWALKED / TREE_REFUSED */
    pdf_obj** leaves;      /* the pages found, in order, kept as the tree names them */
    int kept, leaves_cap;
    struct leaf_number* by_number;  /* the pages' object numbers, sorted, for lookups by object */
    int numbered;
    int refusing;          /* the error being thrown is a bound's refusal */
    char refusal[200];     /* why the page tree was refused */
    unsigned char* checked;  /* a bit a page: its content streams were found within the bound */
};

static void fail(fz_context* ctx, gfpdf_status* st) {
    if (!st) return;
    st->failed = 1;
    st->too_large = 0;
    snprintf(st->message, sizeof st->message, "%s", ctx ? fz_caught_message(ctx) : "no PDF context");
}

/* A failure of the document's context, marked as a bound's refusal when it was one. */
static void fail_doc(gfpdf_doc* doc, gfpdf_status* st) {
    fail(doc->ctx, st);
    if (st) st->too_large = doc->refusing;
    doc->refusing = 0;
}

static void ok(gfpdf_status* st) {
    if (st) {
        st->failed = 0;
        st->too_large = 0;
        st->message[0] = 0;
    }
}

/* Throws the refusal of a bound (the caller's trap answers it as too large). */
static void refuse(gfpdf_doc* doc, const char* message) {
    doc->refusing = 1;
    fz_throw(doc->ctx, FZ_ERROR_GENERIC, "%s", message);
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
    // A stroke narrower than a pixel at the scale drawn (a table's thin rule, a hairline of width 0) is drawn one
    // pixel wide: left to coverage alone it would fade to a pale grey, thinner than the page shows it.
    fz_set_graphics_min_line_width(ctx, 1.0f);
    return ctx;
}

/* The page tree. */

typedef struct {
    pdf_obj* node;
    pdf_obj* kids;  /* borrowed from the node */
    pdf_obj* kept;  /* the kids believed, made when the first one is dropped */
    int next, len, leaves;
} tree_frame;

static int is_tree_node(fz_context* ctx, pdf_obj* dict) {
    pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
    if (type) return pdf_name_eq(ctx, type, PDF_NAME(Pages));
    return pdf_is_array(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Kids)));
}

static int is_leaf(fz_context* ctx, pdf_obj* dict) {
    pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
    return type ? pdf_name_eq(ctx, type, PDF_NAME(Page)) : !pdf_dict_get(ctx, dict, PDF_NAME(Kids));
}

/* The library walks the tree by type; a node that does not say what it is is told. */
static void name_type(fz_context* ctx, pdf_obj* dict, pdf_obj* type) {
    if (!pdf_dict_get(ctx, dict, PDF_NAME(Type))) pdf_dict_put(ctx, dict, PDF_NAME(Type), type);
}

/* An indirect kid is believed the first time it is reached: a second time (a shared subtree, a
   repeated page, a cycle) it is dropped. Direct kids cannot be reached twice. */
static int first_visit(unsigned char* seen, int xref_len, fz_context* ctx, pdf_obj* ref) {
    if (!pdf_is_indirect(ctx, ref)) return 1;
    int num = pdf_to_num(ctx, ref);
    if (num <= 0 || num >= xref_len || (seen[num >> 3] & (1 << (num & 7)))) return 0;
    seen[num >> 3] |= (unsigned char)(1 << (num & 7));
    return 1;
}

/* The node's kids and count written back as found, where the file said otherwise. */
static void settle_node(fz_context* ctx, tree_frame* f) {
    if (f->kept) pdf_dict_put(ctx, f->node, PDF_NAME(Kids), f->kept);
    pdf_obj* count = pdf_dict_get(ctx, f->node, PDF_NAME(Count));
    if (!pdf_is_int(ctx, count) || pdf_to_int(ctx, count) != f->leaves)
        pdf_dict_put_int(ctx, f->node, PDF_NAME(Count), f->leaves);
}

/* The page at the index, kept in the document's own list (the library's page maps are not used: its
   lookups by index walk the repaired tree, and by object go through this list). */
static void keep_leaf(gfpdf_doc* doc, pdf_obj* ref, int index) {
    if (index == doc->leaves_cap) {
        int cap = doc->leaves_cap ? doc->leaves_cap * 2 : 64;
        doc->leaves = fz_realloc_array(doc->ctx, doc->leaves, cap, pdf_obj*);
        doc->leaves_cap = cap;
    }
    doc->leaves[index] = pdf_keep_obj(doc->ctx, ref);
    doc->kept = index + 1;
}

static void drop_leaves(gfpdf_doc* doc) {
    for (int i = 0; i < doc->kept; ++i) pdf_drop_obj(doc->ctx, doc->leaves[i]);
    fz_free(doc->ctx, doc->leaves);
    fz_free(doc->ctx, doc->by_number);
    doc->leaves = NULL;
    doc->by_number = NULL;
    doc->kept = doc->leaves_cap = doc->numbered = 0;
}

static int by_num(const void* a, const void* b) {
    int x = ((const struct leaf_number*)a)->num, y = ((const struct leaf_number*)b)->num;
    return (x > y) - (x < y);
}

/* The pages reached through references, sorted by object number. */
static void number_leaves(gfpdf_doc* doc) {
    fz_context* ctx = doc->ctx;
    doc->by_number = fz_malloc_array(ctx, doc->kept + 1, struct leaf_number);
    for (int i = 0; i < doc->kept; ++i)
        if (pdf_is_indirect(ctx, doc->leaves[i]))
            doc->by_number[doc->numbered++] = (struct leaf_number){pdf_to_num(ctx, doc->leaves[i]), i};
    qsort(doc->by_number, (size_t)doc->numbered, sizeof *doc->by_number, by_num);
}

/* One entry of the top frame's kids: believed (and descended into) or dropped. */
static void walk_entry(gfpdf_doc* doc, tree_frame* frames, int* depth, unsigned char* seen, int xref_len,
                       int* leaves) {
    fz_context* ctx = doc->ctx;
    tree_frame* f = &frames[*depth - 1];
    int i = f->next++;
    pdf_obj* ref = pdf_array_get(ctx, f->kids, i);
    int keep = 0;
    if (first_visit(seen, xref_len, ctx, ref) && pdf_is_dict(ctx, ref)) {
        if (is_tree_node(ctx, ref)) {
            if (*depth > GFPDF_MAXIMUM_TREE_DEPTH) refuse(doc, "the page tree is nested too deep");
            name_type(ctx, ref, PDF_NAME(Pages));
            pdf_obj* kids = pdf_dict_get(ctx, ref, PDF_NAME(Kids));
            frames[(*depth)++] = (tree_frame){ref, kids, NULL, 0, pdf_array_len(ctx, kids), 0};
            keep = 1;
        } else if (is_leaf(ctx, ref)) {
            if (*leaves == GFPDF_MAXIMUM_PAGES) refuse(doc, "the document has too many pages");
            name_type(ctx, ref, PDF_NAME(Page));
            keep_leaf(doc, ref, *leaves);
            ++*leaves;
            ++f->leaves;
            keep = 1;
        }
    }
    if (keep) {
        if (f->kept) pdf_array_push(ctx, f->kept, ref);
    } else if (!f->kept) {
        f->kept = pdf_new_array(ctx, doc->pdf, f->len);
        for (int j = 0; j < i; ++j) pdf_array_push(ctx, f->kept, pdf_array_get(ctx, f->kids, j));
    }
}

/* Walks the tree once, iteratively, with a visited set and a budget of entries, and answers the
   leaves found; the counts the library navigates by are made true on the way. */
static int walk_page_tree(gfpdf_doc* doc) {
    fz_context* ctx = doc->ctx;
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc->pdf), "Root/Pages");
    if (!pdf_is_dict(ctx, root) || !is_tree_node(ctx, root)) return 0;
    int xref_len = pdf_xref_len(ctx, doc->pdf);
    tree_frame frames[GFPDF_MAXIMUM_TREE_DEPTH + 2];
    int depth = 0, leaves = 0;
    long entries = 0;
    unsigned char* seen = NULL;
    fz_var(seen);
    fz_var(depth);
    fz_try(ctx) {
        seen = fz_calloc(ctx, (size_t)xref_len / 8 + 1, 1);
        (void)first_visit(seen, xref_len, ctx, root);
        name_type(ctx, root, PDF_NAME(Pages));
        pdf_obj* kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
        frames[depth++] = (tree_frame){root, kids, NULL, 0, pdf_array_len(ctx, kids), 0};
        while (depth > 0) {
            tree_frame* f = &frames[depth - 1];
            if (f->next < f->len) {
                if (++entries > GFPDF_MAXIMUM_TREE_ENTRIES) refuse(doc, "the page tree is too large");
                walk_entry(doc, frames, &depth, seen, xref_len, &leaves);
                continue;
            }
            settle_node(ctx, f);
            pdf_drop_obj(ctx, f->kept);
            f->kept = NULL;
            if (--depth > 0) frames[depth - 1].leaves += f->leaves;
        }
    }
    fz_always(ctx) {
        fz_free(ctx, seen);
        while (depth > 0) pdf_drop_obj(ctx, frames[--depth].kept);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return leaves;
}

/* Walks the tree and lists its pages; a refusal is kept for page_count. */
static int open_page_tree(gfpdf_doc* doc, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    fz_try(ctx) {
        int leaves = walk_page_tree(doc);
        number_leaves(doc);
        doc->checked = fz_calloc(ctx, (size_t)leaves / 8 + 1, 1);
        doc->pages = leaves;
    }
    fz_catch(ctx) {
        drop_leaves(doc);
        doc->pages = TREE_REFUSED;
        snprintf(doc->refusal, sizeof doc->refusal, "%s", fz_caught_message(ctx));
        fail_doc(doc, st);
        if (st) st->too_large = 1;
        return 0;
    }
    ok(st);
    return 1;
}

gfpdf_doc* gfpdf_open(const char* path, size_t store_limit, gfpdf_status* st) {
    fz_context* ctx = new_context(store_limit, st);
    if (!ctx) return NULL;
    pdf_document* pdf = NULL;
    int locked = 0;
    fz_var(pdf);
    fz_var(locked);
    fz_try(ctx) {
        pdf = pdf_open_document(ctx, path);
        locked = pdf_needs_password(ctx, pdf);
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
    doc->locked = locked;
    doc->pages = TREE_UNWALKED;
    // A file whose pages cannot be counted is not usable; find out now (a locked one once unlocked).
    if (!locked && !open_page_tree(doc, st)) {
        gfpdf_close(doc);
        return NULL;
    }
    ok(st);
    return doc;
}

void gfpdf_close(gfpdf_doc* doc) {
    if (!doc) return;
    fz_try(doc->ctx) {
        drop_leaves(doc);
        pdf_drop_document(doc->ctx, doc->pdf);
    }
    fz_catch(doc->ctx) {}
    fz_free(doc->ctx, doc->checked);
    fz_drop_context(doc->ctx);
    free(doc);
}

int gfpdf_page_count(gfpdf_doc* doc, gfpdf_status* st) {
    if (doc->locked) {
        ok(st);
        return 0;
    }
    if (doc->pages < 0) {
        if (st) {
            st->failed = st->too_large = 1;
            snprintf(st->message, sizeof st->message, "%s", doc->refusal);
        }
        return -1;
    }
    ok(st);
    return doc->pages;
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
    // The page tree is walked once the objects can be read as they are; a refusal shows in page_count.
    if (done && doc->locked) {
        doc->locked = 0;
        open_page_tree(doc, NULL);
    }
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
    fz_try(doc->ctx) {
        if (doc->locked || index < 0 || index >= doc->pages) fz_throw(doc->ctx, FZ_ERROR_GENERIC, "no page %d", index + 1);
        obj = pdf_keep_obj(doc->ctx, pdf_resolve_indirect(doc->ctx, doc->leaves[index]));
    }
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
    int n = -1;
    fz_var(n);
    fz_try(ctx) {
        // Pages are found by their object number: a resolved dictionary knows the number it was loaded as.
        int num = pdf_is_indirect(ctx, page) ? pdf_to_num(ctx, page) : pdf_obj_parent_num(ctx, page);
        struct leaf_number key = {num, 0};
        struct leaf_number* found =
            num > 0 && doc->by_number ? bsearch(&key, doc->by_number, (size_t)doc->numbered, sizeof key, by_num) : NULL;
        if (found && pdf_resolve_indirect(ctx, doc->leaves[found->index]) == pdf_resolve_indirect(ctx, page))
            n = found->index;
    }
    fz_catch(ctx) {
        fail(ctx, st);
        return -1;
    }
    ok(st);
    return n;
}

/* Pages. */

/* The page's own content streams decode within the bound; found once a page. */
static void check_contents(gfpdf_doc* doc, pdf_page* page, int index) {
    fz_context* ctx = doc->ctx;
    unsigned char bit = (unsigned char)(1 << (index & 7));
    if (doc->checked[index >> 3] & bit) return;
    fz_stream* stm = NULL;
    size_t n = 0;
    fz_var(stm);
    fz_var(n);
    fz_try(ctx) {
        stm = pdf_open_contents_stream(ctx, doc->pdf, pdf_page_contents(ctx, page));
        n = fz_skip(ctx, stm, (size_t)GFPDF_MAXIMUM_CONTENT_BYTES + 1);
    }
    fz_always(ctx) fz_drop_stream(ctx, stm);
    // Damaged content is the drawing's business: the library draws what it can of it.
    fz_catch(ctx) n = 0;
    if (n > GFPDF_MAXIMUM_CONTENT_BYTES) refuse(doc, "the page's content is too large");
    doc->checked[index >> 3] |= bit;
}

/* The page at the index (of the leaves found), its content checked when it is to be run. */
static pdf_page* load_page(gfpdf_doc* doc, int index, int to_run) {
    fz_context* ctx = doc->ctx;
    if (doc->locked || index < 0 || index >= doc->pages) fz_throw(ctx, FZ_ERROR_GENERIC, "no page %d", index + 1);
    pdf_page* page = pdf_load_page(ctx, doc->pdf, index);
    if (to_run) {
        fz_try(ctx) check_contents(doc, page, index);
        fz_catch(ctx) {
            fz_drop_page(ctx, (fz_page*)page);
            fz_rethrow(ctx);
        }
    }
    return page;
}

/* A device in front of another that charges every call (and every glyph) to a budget, with a
   deadline: once either is spent the interpreter is stopped through the cookie and nothing more is
   painted. Calls that open or close a clip, mask, group or tile still pass, so the device behind
   stays balanced while the interpreter unwinds. */
enum { SPENT_WORK = 1, SPENT_GLYPHS, SPENT_IMAGE, SPENT_NESTING, SPENT_CELLS };

typedef struct {
    fz_device super;
    fz_device* target;
    fz_cookie* cookie;
    size_t operations;  /* left */
    size_t glyphs;      /* left */
    double cells;       /* pattern cells left to repeat */
    int tiles;          /* patterns open, one inside another */
    unsigned tokens;    /* read by the library's lexer during the pass */
    double deadline;
    int spent;          /* a SPENT_ reason */
} budget_device;

/* The pass running on this thread, for the library's own steps that no device call sees. */
static _Thread_local budget_device* current_pass;

#define BUDGET(dev) ((budget_device*)(dev))

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static size_t glyphs_of(const fz_text* text) {
    size_t n = 0;
    for (const fz_text_span* span = text ? text->head : NULL; span; span = span->next) n += (size_t)span->len;
    return n;
}

/* Ends the pass: the interpreter unwinds from wherever it is, however deep in patterns and forms,
   so nothing after the budget is spent costs more than reaching the next device call. */
static void spend(fz_context* ctx, budget_device* d, int reason) {
    if (!d->spent) d->spent = reason;
    d->cookie->abort = 1;
    fz_throw(ctx, FZ_ERROR_ABORT, "the page's budget is spent");
}

/* Charges one call of a cost with its glyphs, or ends the pass when the budget is spent. */
static void charge_cost(fz_context* ctx, fz_device* dev, size_t cost, size_t glyphs) {
    budget_device* d = BUDGET(dev);
    if (d->spent) spend(ctx, d, d->spent);
    if (glyphs > d->glyphs) spend(ctx, d, SPENT_GLYPHS);
    if (cost + glyphs > d->operations || now_seconds() > d->deadline) spend(ctx, d, SPENT_WORK);
    d->operations -= cost + glyphs;
    d->glyphs -= glyphs;
}

static int charge(fz_context* ctx, fz_device* dev, size_t glyphs) {
    charge_cost(ctx, dev, 1, glyphs);
    return 1;
}

/* A clip costs the drawing device a mask, and every form drawn opens one: it is the dearest call. */
static void charge_clip(fz_context* ctx, fz_device* dev, size_t glyphs) { charge_cost(ctx, dev, GFPDF_CLIP_COST, glyphs); }

/* Closing what was opened never fails, so the device behind stays balanced while the pass unwinds. */
static void charge_close(fz_device* dev) {
    budget_device* d = BUDGET(dev);
    if (d->operations) --d->operations;
}

/* The cells of a pattern repeated over the area (pattern space). Inside another pattern the drawing device
   composites at the device size of a cell, however far below a pixel: there the count is the area over a
   cell's device area when that is larger. */
static double tile_cells(fz_rect area, float xstep, float ystep, fz_matrix ctm, int nested) {
    double w = (double)area.x1 - area.x0, h = (double)area.y1 - area.y0;
    double sx = fabs((double)xstep), sy = fabs((double)ystep);
    if (!(w > 0) || !(h > 0)) return 1;
    if (!(sx > 0) || !(sy > 0)) return INFINITY;
    double cells = (w / sx + 1) * (h / sy + 1);
    if (!nested) return cells;
    double device_cell = fabs((double)ctm.a * ctm.d - (double)ctm.b * ctm.c) * sx * sy;
    return device_cell > 0 ? fmax(cells, w * h / device_cell) : INFINITY;
}

static void b_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                        fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (charge(ctx, dev, 0)) fz_fill_path(ctx, BUDGET(dev)->target, path, even_odd, ctm, cs, color, alpha, cp);
}

static void b_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (charge(ctx, dev, 0)) fz_stroke_path(ctx, BUDGET(dev)->target, path, stroke, ctm, cs, color, alpha, cp);
}

static void b_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                        fz_rect scissor) {
    charge_clip(ctx, dev, 0);
    fz_clip_path(ctx, BUDGET(dev)->target, path, even_odd, ctm, scissor);
}

static void b_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                               fz_matrix ctm, fz_rect scissor) {
    charge_clip(ctx, dev, 0);
    fz_clip_stroke_path(ctx, BUDGET(dev)->target, path, stroke, ctm, scissor);
}

static void b_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                        const float* color, float alpha, fz_color_params cp) {
    if (charge(ctx, dev, glyphs_of(text))) fz_fill_text(ctx, BUDGET(dev)->target, text, ctm, cs, color, alpha, cp);
}

static void b_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (charge(ctx, dev, glyphs_of(text)))
        fz_stroke_text(ctx, BUDGET(dev)->target, text, stroke, ctm, cs, color, alpha, cp);
}

static void b_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    charge_cost(ctx, dev, GFPDF_CLIP_COST, glyphs_of(text));
    fz_clip_text(ctx, BUDGET(dev)->target, text, ctm, scissor);
}

static void b_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                               fz_matrix ctm, fz_rect scissor) {
    charge_cost(ctx, dev, GFPDF_CLIP_COST, glyphs_of(text));
    fz_clip_stroke_text(ctx, BUDGET(dev)->target, text, stroke, ctm, scissor);
}

static void b_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    if (charge(ctx, dev, glyphs_of(text))) fz_ignore_text(ctx, BUDGET(dev)->target, text, ctm);
}

static void b_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                         fz_color_params cp) {
    if (charge(ctx, dev, 0)) fz_fill_shade(ctx, BUDGET(dev)->target, shade, ctm, alpha, cp);
}

static void b_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                         fz_color_params cp) {
    if (charge(ctx, dev, 0)) fz_fill_image(ctx, BUDGET(dev)->target, image, ctm, alpha, cp);
}

static void b_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                              const float* color, float alpha, fz_color_params cp) {
    if (charge(ctx, dev, 0)) fz_fill_image_mask(ctx, BUDGET(dev)->target, image, ctm, cs, color, alpha, cp);
}

static void b_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor) {
    charge_clip(ctx, dev, 0);
    fz_clip_image_mask(ctx, BUDGET(dev)->target, image, ctm, scissor);
}

static void b_pop_clip(fz_context* ctx, fz_device* dev) {
    charge_close(dev);
    fz_pop_clip(ctx, BUDGET(dev)->target);
}

static void b_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                         const float* bc, fz_color_params cp) {
    charge(ctx, dev, 0);
    fz_begin_mask(ctx, BUDGET(dev)->target, area, luminosity, cs, bc, cp);
}

static void b_end_mask(fz_context* ctx, fz_device* dev) {
    charge_close(dev);
    fz_end_mask(ctx, BUDGET(dev)->target);
}

static void b_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated,
                          int knockout, int blendmode, float alpha) {
    charge(ctx, dev, 0);
    fz_begin_group(ctx, BUDGET(dev)->target, area, cs, isolated, knockout, blendmode, alpha);
}

static void b_end_group(fz_context* ctx, fz_device* dev) {
    charge_close(dev);
    fz_end_group(ctx, BUDGET(dev)->target);
}

static int b_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                        fz_matrix ctm, int id) {
    budget_device* d = BUDGET(dev);
    charge(ctx, dev, 0);
    if (d->tiles >= GFPDF_MAXIMUM_PATTERN_DEPTH) spend(ctx, d, SPENT_NESTING);
    double cells = tile_cells(area, xstep, ystep, ctm, d->tiles > 0);
    if (!(cells <= d->cells)) spend(ctx, d, SPENT_CELLS);
    d->cells -= cells;
    int cached = fz_begin_tile_id(ctx, d->target, area, view, xstep, ystep, ctm, id);
    ++d->tiles;
    return cached;
}

static void b_end_tile(fz_context* ctx, fz_device* dev) {
    budget_device* d = BUDGET(dev);
    charge_close(dev);
    if (d->tiles > 0) --d->tiles;
    fz_end_tile(ctx, d->target);
}

static void b_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    fz_render_flags(ctx, BUDGET(dev)->target, set, clear);
}

static void b_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs) {
    fz_set_default_colorspaces(ctx, BUDGET(dev)->target, cs);
}

static void b_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
    charge(ctx, dev, 0);
    fz_begin_layer(ctx, BUDGET(dev)->target, name);
}

static void b_end_layer(fz_context* ctx, fz_device* dev) {
    charge_close(dev);
    fz_end_layer(ctx, BUDGET(dev)->target);
}

static budget_device* new_budget_device(fz_context* ctx, fz_device* target, fz_cookie* cookie, size_t glyphs) {
    budget_device* d = fz_new_derived_device(ctx, budget_device);
    d->super.hints = target->hints;
    d->super.flags = target->flags;
    d->super.fill_path = b_fill_path;
    d->super.stroke_path = b_stroke_path;
    d->super.clip_path = b_clip_path;
    d->super.clip_stroke_path = b_clip_stroke_path;
    d->super.fill_text = b_fill_text;
    d->super.stroke_text = b_stroke_text;
    d->super.clip_text = b_clip_text;
    d->super.clip_stroke_text = b_clip_stroke_text;
    d->super.ignore_text = b_ignore_text;
    d->super.fill_shade = b_fill_shade;
    d->super.fill_image = b_fill_image;
    d->super.fill_image_mask = b_fill_image_mask;
    d->super.clip_image_mask = b_clip_image_mask;
    d->super.pop_clip = b_pop_clip;
    d->super.begin_mask = b_begin_mask;
    d->super.end_mask = b_end_mask;
    d->super.begin_group = b_begin_group;
    d->super.end_group = b_end_group;
    d->super.begin_tile = b_begin_tile;
    d->super.end_tile = b_end_tile;
    d->super.render_flags = b_render_flags;
    d->super.set_default_colorspaces = b_set_default_colorspaces;
    d->super.begin_layer = b_begin_layer;
    d->super.end_layer = b_end_layer;
    d->target = target;
    d->cookie = cookie;
    d->operations = GFPDF_MAXIMUM_OPERATIONS;
    d->glyphs = glyphs;
    d->cells = GFPDF_MAXIMUM_PATTERN_CELLS;
    d->deadline = now_seconds() + GFPDF_MAXIMUM_SECONDS;
    return d;
}

static const char* spent_reason(int spent) {
    switch (spent) {
    case SPENT_GLYPHS: return "the page has too many characters";
    case SPENT_IMAGE: return "the page has an inline image too large";
    case SPENT_NESTING: return "the page's patterns are nested too deep";
    case SPENT_CELLS: return "the page's patterns repeat too many cells";
    default: return "the page takes too long to read";
    }
}

/* Runs the page (with its annotations, or its contents alone) into the device within the budget;
   a spent budget refuses the page. */
static void run_bounded(gfpdf_doc* doc, pdf_page* page, fz_device* target, fz_matrix ctm, int annotations,
                        size_t max_glyphs) {
    fz_context* ctx = doc->ctx;
    fz_cookie cookie;
    memset(&cookie, 0, sizeof cookie);
    budget_device* dev = new_budget_device(ctx, target, &cookie, max_glyphs);
    budget_device* outer = current_pass;
    int spent = 0;
    fz_var(spent);
    current_pass = dev;
    fz_try(ctx) {
        if (annotations) fz_run_page(ctx, (fz_page*)page, &dev->super, ctm, &cookie);
        else fz_run_page_contents(ctx, (fz_page*)page, &dev->super, ctm, &cookie);
        fz_close_device(ctx, &dev->super);
    }
    fz_always(ctx) {
        current_pass = outer;
        spent = dev->spent;
        fz_drop_device(ctx, &dev->super);
    }
    fz_catch(ctx) {
        if (!spent) fz_rethrow(ctx);
    }
    if (spent) refuse(doc, spent_reason(spent));
}

/* The interpreter reads the cookie between operators, but runs forms and patterns without it, and calls
   no device for most operators: the pass's cookie is given to every stream it runs, and the lexer, which
   every operator goes through, stops the pass (through the cookie) once its time or operators are spent. */
void __real_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* obj, pdf_obj* res,
                                 fz_cookie* cookie);
pdf_token __real_pdf_lex(fz_context* ctx, fz_stream* f, pdf_lexbuf* buf);

void __wrap_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* obj, pdf_obj* res,
                                 fz_cookie* cookie) {
    budget_device* pass = current_pass;
    __real_pdf_process_contents(ctx, proc, doc, obj, res, cookie || !pass ? cookie : pass->cookie);
}

pdf_token __wrap_pdf_lex(fz_context* ctx, fz_stream* f, pdf_lexbuf* buf) {
    budget_device* pass = current_pass;
    if (pass && (++pass->tokens & 1023) == 0 && !pass->spent &&
        (now_seconds() > pass->deadline || (size_t)pass->cookie->progress > GFPDF_MAXIMUM_INTERPRETED_OPERATORS)) {
        pass->spent = SPENT_WORK;
        pass->cookie->abort = 1;
    }
    return __real_pdf_lex(ctx, f, buf);
}

/* Inline images are decoded whole where the content names them, before any device sees them, so
   their size is bounded here, during a pass; image objects are decoded at the size drawn instead. */
fz_image* __real_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict, fz_stream* file);

static double inline_dimension(fz_context* ctx, pdf_obj* dict, pdf_obj* abbreviated, pdf_obj* full) {
    pdf_obj* v = pdf_dict_get(ctx, dict, abbreviated);
    if (!v) v = pdf_dict_get(ctx, dict, full);
    return pdf_is_number(ctx, v) ? fabs(pdf_to_real(ctx, v)) : 0;
}

fz_image* __wrap_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict, fz_stream* file) {
    budget_device* pass = current_pass;
    if (pass) {
        double pixels = inline_dimension(ctx, dict, PDF_NAME(W), PDF_NAME(Width)) *
                        inline_dimension(ctx, dict, PDF_NAME(H), PDF_NAME(Height));
        if (pixels > GFPDF_MAXIMUM_INLINE_PIXELS) spend(ctx, pass, SPENT_IMAGE);
    }
    return __real_pdf_load_inline_image(ctx, doc, rdb, dict, file);
}

int gfpdf_page_transform(gfpdf_doc* doc, int index, float ctm[6], gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_page* page = NULL;
    fz_var(page);
    fz_try(ctx) {
        page = load_page(doc, index, 0);
        fz_rect media;
        fz_matrix m;
        pdf_page_transform(ctx, page, &media, &m);
        ctm[0] = m.a, ctm[1] = m.b, ctm[2] = m.c, ctm[3] = m.d, ctm[4] = m.e, ctm[5] = m.f;
    }
    fz_always(ctx) fz_drop_page(ctx, (fz_page*)page);
    fz_catch(ctx) {
        fail_doc(doc, st);
        return 0;
    }
    ok(st);
    return 1;
}

gfpdf_char* gfpdf_page_chars(gfpdf_doc* doc, int index, size_t max_chars, size_t* count, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_page* page = NULL;
    fz_stext_page* text = NULL;
    fz_device* dev = NULL;
    gfpdf_char* chars = NULL;
    size_t n = 0, cap = 0;
    int line = 0;
    fz_var(page);
    fz_var(text);
    fz_var(dev);
    fz_var(chars);
    fz_var(n);
    fz_var(cap);
    fz_var(line);
    *count = 0;
    fz_try(ctx) {
        page = load_page(doc, index, 1);
        fz_stext_options options;
        memset(&options, 0, sizeof options);
        text = fz_new_stext_page(ctx, fz_bound_page(ctx, (fz_page*)page));
        dev = fz_new_stext_device(ctx, text, &options);
        // The device stops the pass at the bound, before the library has built more text than is kept.
        run_bounded(doc, page, dev, fz_identity, 1, max_chars);
        fz_close_device(ctx, dev);
        for (fz_stext_block* b = text->first_block; b; b = b->next) {
            if (b->type != FZ_STEXT_BLOCK_TEXT) continue;
            for (fz_stext_line* l = b->u.t.first_line; l; l = l->next, ++line) {
                for (fz_stext_char* c = l->first_char; c; c = c->next) {
                    if (n == max_chars) refuse(doc, "the page has too many characters");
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
        fz_drop_device(ctx, dev);
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, (fz_page*)page);
    }
    fz_catch(ctx) {
        free(chars);
        fail_doc(doc, st);
        return NULL;
    }
    ok(st);
    *count = n;
    return chars;
}

int gfpdf_render(gfpdf_doc* doc, int index, const float matrix[6], int x, int y, int w, int h, int annotations,
                 unsigned char* samples, size_t stride, gfpdf_status* st) {
    fz_context* ctx = doc->ctx;
    pdf_page* page = NULL;
    fz_pixmap* pix = NULL;
    fz_device* dev = NULL;
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx) {
        page = load_page(doc, index, 1);
        fz_rect media;
        fz_matrix page_ctm;
        pdf_page_transform(ctx, page, &media, &page_ctm);
        fz_matrix m = fz_make_matrix(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
        // Running a page applies its own transform first; undo it so the caller's matrix starts in PDF space.
        fz_matrix total = fz_concat(fz_invert_matrix(page_ctm), m);
        if (stride < (size_t)w * 4 || stride > INT_MAX) fz_throw(ctx, FZ_ERROR_GENERIC, "rows overlap");
        pix = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), w, h, NULL, 1, (int)stride, samples);
        pix->x = x;
        pix->y = y;
        // Pages are paper: white under whatever they paint.
        fz_clear_pixmap_with_value(ctx, pix, 0xff);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        run_bounded(doc, page, dev, total, annotations, SIZE_MAX);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, (fz_page*)page);
    }
    fz_catch(ctx) {
        fail_doc(doc, st);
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
