// The PDF library's built-in CJK font is a 26 MB file that every program linking the PDF layer would
// carry. The link leaves it out (its entry in the library's font table is made empty) and these lookups,
// which the library's own callers reach through --wrap, answer with the system's font for the ordering
// asked, found through fontconfig (a serif where one covers the language; setup installs a CJK face).
// Each font file is mapped once and kept for the life of the process, as the built-in data was.
// Nothing here is C++.
#include <fontconfig/fontconfig.h>
#include <mupdf/fitz.h>
#include <mupdf/ucdn.h>

#include <fcntl.h>
#include <string.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

const unsigned char* __real_fz_lookup_noto_font(fz_context* ctx, int script, int lang, int* len, int* subfont);
const unsigned char* __wrap_fz_lookup_cjk_font(fz_context* ctx, int ordering, int* len, int* index);
const unsigned char* __wrap_fz_lookup_noto_font(fz_context* ctx, int script, int lang, int* len, int* subfont);

// What the link makes the built-in font's start and end: one empty place.
const unsigned char gfpdf_no_builtin_font[1] = {0};

struct system_font {
    int looked;
    const unsigned char* data;
    int len;
    int index;
};

static pthread_mutex_t fonts_lock = PTHREAD_MUTEX_INITIALIZER;
static struct system_font fonts[4];  // by FZ_ADOBE_* ordering

static const char* ordering_language(int ordering) {
    switch (ordering) {
    case FZ_ADOBE_JAPAN: return "ja";
    case FZ_ADOBE_KOREA: return "ko";
    case FZ_ADOBE_GB: return "zh-cn";
    default: return "zh-tw";
    }
}

// The file and face fontconfig gives for a serif font of the language, or 0 when no installed font
// covers the language (a match fontconfig falls back to does not count).
static int match_font(const char* language, char* path, size_t path_size, int* index) {
    if (!FcInit()) return 0;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return 0;
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)"serif");
    FcLangSet* wanted = FcLangSetCreate();
    FcLangSetAdd(wanted, (const FcChar8*)language);
    FcPatternAddLangSet(pattern, FC_LANG, wanted);
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, pattern, &result);
    int found = 0;
    FcChar8* file = NULL;
    FcLangSet* covered = NULL;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
        FcLangSetHasLang(covered, (const FcChar8*)language) != FcLangDifferentLang) {
        int face = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &face) != FcResultMatch) face = 0;
        size_t n = strlen((const char*)file);
        if (n < path_size) {
            memcpy(path, file, n + 1);
            *index = face;
            found = 1;
        }
    }
    if (match) FcPatternDestroy(match);
    FcLangSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

static const unsigned char* map_file(const char* path, int* len) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct stat st;
    void* data = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX)
        data = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data == MAP_FAILED) return NULL;
    *len = (int)st.st_size;
    return data;
}

const unsigned char* __wrap_fz_lookup_cjk_font(fz_context* ctx, int ordering, int* len, int* index) {
    (void)ctx;
    if (ordering < FZ_ADOBE_CNS || ordering > FZ_ADOBE_KOREA) ordering = FZ_ADOBE_CNS;
    pthread_mutex_lock(&fonts_lock);
    struct system_font* font = &fonts[ordering];
    if (!font->looked) {
        font->looked = 1;
        char path[4096];
        int face = 0;
        if (match_font(ordering_language(ordering), path, sizeof path, &face)) {
            font->data = map_file(path, &font->len);
            font->index = face;
        }
    }
    const unsigned char* data = font->data;
    if (len) *len = data ? font->len : 0;
    if (index) *index = data ? font->index : 0;
    pthread_mutex_unlock(&fonts_lock);
    return data;
}

// The ordering whose glyph forms a CJK script's text takes: the language's when the text names one.
static int script_ordering(int script, int lang) {
    if (lang == FZ_LANG_ja) return FZ_ADOBE_JAPAN;
    if (lang == FZ_LANG_ko) return FZ_ADOBE_KOREA;
    if (lang == FZ_LANG_zh_Hant) return FZ_ADOBE_CNS;
    if (lang == FZ_LANG_zh_Hans || lang == FZ_LANG_zh) return FZ_ADOBE_GB;
    switch (script) {
    case UCDN_SCRIPT_HIRAGANA:
    case UCDN_SCRIPT_KATAKANA: return FZ_ADOBE_JAPAN;
    case UCDN_SCRIPT_HANGUL: return FZ_ADOBE_KOREA;
    case UCDN_SCRIPT_BOPOMOFO: return FZ_ADOBE_CNS;
    default: return FZ_ADOBE_GB;
    }
}

// The fallback for a script: CJK scripts from the system, every other from the library's own fonts.
const unsigned char* __wrap_fz_lookup_noto_font(fz_context* ctx, int script, int lang, int* len, int* subfont) {
    switch (script) {
    case UCDN_SCRIPT_HAN:
    case UCDN_SCRIPT_HIRAGANA:
    case UCDN_SCRIPT_KATAKANA:
    case UCDN_SCRIPT_HANGUL:
    case UCDN_SCRIPT_BOPOMOFO: return __wrap_fz_lookup_cjk_font(ctx, script_ordering(script, lang), len, subfont);
    default: return __real_fz_lookup_noto_font(ctx, script, lang, len, subfont);
    }
}
