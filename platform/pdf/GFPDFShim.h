#pragma once
// The only place that calls the PDF library. The library reports errors by
// longjmp, which must never cross a C++ frame with destructors, so every call
// is made from C, inside its own error trap, and comes back as a status.
// Objects handed out are kept (reference counted) and dropped with
// gfpdf_drop_obj; the document's context outlives them.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct gfpdf_doc gfpdf_doc;
typedef struct pdf_obj pdf_obj;

typedef struct gfpdf_status {
    int failed;
    /* Set with failed when a bound of the layer refused the work (pages, content, operators, time). */
    int too_large;
    char message[256];
} gfpdf_status;

/* What one file may cost. Pages: leaves of the page tree believed at most. */
#define GFPDF_MAXIMUM_PAGES (1 << 20)
/* Nodes of the page tree deeper than this refuse the file; no writer nests pages so. */
#define GFPDF_MAXIMUM_TREE_DEPTH 64
/* Entries of "Kids" arrays examined in all while the page tree is walked. */
#define GFPDF_MAXIMUM_TREE_ENTRIES (1 << 22)
/* Decoded bytes of one page's own content streams. */
#define GFPDF_MAXIMUM_CONTENT_BYTES (16 << 20)
/* The work one pass over a page (text, drawing) may do: a unit a device call and a glyph, a clip
   GFPDF_CLIP_COST; and its time. No page of a real book comes near either. */
#define GFPDF_MAXIMUM_OPERATIONS (1 << 20)
#define GFPDF_CLIP_COST 8
#define GFPDF_MAXIMUM_SECONDS 20.0
/* Patterns: cells repeated in one pass in all (the drawing device composites each, inside another pattern
   however small), and patterns drawn inside one another. A page filled with a 0.2-point pattern is within
   both at any scale. */
#define GFPDF_MAXIMUM_PATTERN_CELLS (1 << 24)
#define GFPDF_MAXIMUM_PATTERN_DEPTH 16
/* Operators the interpreter runs in one pass, in every stream (forms and patterns too): a flood that calls
   no device stops here or at the deadline. */
#define GFPDF_MAXIMUM_INTERPRETED_OPERATORS (1 << 25)
/* Pixels of one inline image, which the library decodes whole where the content names it. */
#define GFPDF_MAXIMUM_INLINE_PIXELS (1 << 24)

enum gfpdf_kind {
    GFPDF_NULL = 0,
    GFPDF_BOOL = 1,
    GFPDF_INT = 2,
    GFPDF_REAL = 3,
    GFPDF_NAME = 4,
    GFPDF_STRING = 5,
    GFPDF_ARRAY = 6,
    GFPDF_DICT = 7,
};

/* One character of a page's text, bounds in the library's page space (y down). */
typedef struct gfpdf_char {
    int c;
    float x0, y0, x1, y1;
    int line;
} gfpdf_char;

/* Documents. The store limit bounds the library's caches of the document. The page tree is walked
   once when the document opens (or, for a locked one, when it is unlocked): each node is believed
   once (a node reached again is dropped where it is reached again), the counts are those of the
   leaves found, and a tree past the bounds refuses the file. */
gfpdf_doc* gfpdf_open(const char* path, size_t store_limit, gfpdf_status* st);
void gfpdf_close(gfpdf_doc* doc);
/* The leaves found in the page tree; 0 while locked, -1 (with the reason) when the tree was refused. */
int gfpdf_page_count(gfpdf_doc* doc, gfpdf_status* st);
int gfpdf_is_encrypted(gfpdf_doc* doc);
int gfpdf_needs_password(gfpdf_doc* doc);
int gfpdf_authenticate(gfpdf_doc* doc, const char* password, gfpdf_status* st);
int gfpdf_allows_copy(gfpdf_doc* doc);

/* Objects. */
pdf_obj* gfpdf_catalog(gfpdf_doc* doc, gfpdf_status* st);
pdf_obj* gfpdf_info(gfpdf_doc* doc, gfpdf_status* st);
pdf_obj* gfpdf_page_object(gfpdf_doc* doc, int index, gfpdf_status* st);
pdf_obj* gfpdf_keep_obj(gfpdf_doc* doc, pdf_obj* obj);
void gfpdf_drop_obj(gfpdf_doc* doc, pdf_obj* obj);
int gfpdf_obj_kind(gfpdf_doc* doc, pdf_obj* obj);
int gfpdf_obj_number(gfpdf_doc* doc, pdf_obj* obj);
pdf_obj* gfpdf_dict_get(gfpdf_doc* doc, pdf_obj* dict, const char* key, gfpdf_status* st);
pdf_obj* gfpdf_dict_get_inheritable(gfpdf_doc* doc, pdf_obj* dict, const char* key, gfpdf_status* st);
int gfpdf_dict_len(gfpdf_doc* doc, pdf_obj* dict);
const char* gfpdf_dict_key(gfpdf_doc* doc, pdf_obj* dict, int i);
int gfpdf_array_len(gfpdf_doc* doc, pdf_obj* array);
pdf_obj* gfpdf_array_get(gfpdf_doc* doc, pdf_obj* array, int i, gfpdf_status* st);
const char* gfpdf_name(gfpdf_doc* doc, pdf_obj* obj);
/* UTF-8, valid while the object is kept; null on failure. */
const char* gfpdf_text(gfpdf_doc* doc, pdf_obj* obj, gfpdf_status* st);
double gfpdf_number(gfpdf_doc* doc, pdf_obj* obj);
int gfpdf_bool(gfpdf_doc* doc, pdf_obj* obj);
int gfpdf_same_object(gfpdf_doc* doc, pdf_obj* a, pdf_obj* b);
pdf_obj* gfpdf_lookup_dest(gfpdf_doc* doc, pdf_obj* needle, gfpdf_status* st);
int gfpdf_page_number_of(gfpdf_doc* doc, pdf_obj* page, gfpdf_status* st);

/* Pages. The transform maps PDF space to the library's page space. */
int gfpdf_page_transform(gfpdf_doc* doc, int index, float ctm[6], gfpdf_status* st);
/* The page's characters, malloc'd (free with gfpdf_free); past max_chars the pass stops and fails as
   too large. Every pass over a page runs within GFPDF_MAXIMUM_OPERATIONS and GFPDF_MAXIMUM_SECONDS and
   refuses a page whose content streams decode past GFPDF_MAXIMUM_CONTENT_BYTES. */
gfpdf_char* gfpdf_page_chars(gfpdf_doc* doc, int index, size_t max_chars, size_t* count, gfpdf_status* st);
/* Draws the page and its annotations under the matrix (PDF space to pixels, y
   down from the top-left of the w × h pixel window at (x, y)) into BGRA
   premultiplied rows the caller allocated, `stride` bytes apart (at least w × 4). */
int gfpdf_render(gfpdf_doc* doc, int index, const float matrix[6], int x, int y, int w, int h, int annotations,
                 unsigned char* samples, size_t stride, gfpdf_status* st);
void gfpdf_drop_cached_pages(gfpdf_doc* doc);

/* Saves the file again encrypted (AES-256) with the passwords and permission bits. */
int gfpdf_save_encrypted(const char* in_path, const char* out_path, const char* user, const char* owner,
                         int permissions, gfpdf_status* st);

void gfpdf_free(void* p);

#ifdef __cplusplus
}
#endif
