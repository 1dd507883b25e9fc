#pragma once
// libzip's functions as the system calls them, opened on first use: a program that links the zip readers and
// writers but opens no zip (the PDF reader's tool, a tool that only talks to a daemon) neither loads nor
// relocates libzip, nor the codecs and crypto library it loads in turn, before main. A program that holds
// libzip already (linked, or loaded by another library) shares its copy. Included only by the sources that
// call libzip.

#include "platform/core/OBSharedLibrary.h"

#include <zip.h>

#define PS_ZIP_FUNCTIONS(F, P)                                                                                    \
    F(P, close) F(P, discard) F(P, error_fini) F(P, error_init_with_code) F(P, error_strerror) F(P, fclose)         \
    F(P, fdopen) F(P, file_add) F(P, file_get_external_attributes) F(P, file_strerror) F(P, fopen_index) F(P, fread) \
    F(P, get_num_entries) F(P, open) F(P, set_file_compression) F(P, source_buffer) F(P, source_free)             \
    F(P, stat_index) F(P, stat_init) F(P, strerror)

OB_SHARED_FUNCTIONS(PSZipFunctions, "libzip.so.4", zip_, PS_ZIP_FUNCTIONS);

struct PSZipLibrary : PSZipFunctions {
    // The functions, the library opened the first time, once per process; when it cannot be opened, `failure`
    // says why (its callers fail as they do when a zip does not open).
    static const PSZipLibrary& shared();
};
