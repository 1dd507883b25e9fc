#pragma once
// The PDF library's own calls made straight, as the peer of the PDF layer.
#ifdef __cplusplus
extern "C" {
#endif
// Opens the file, counts its pages and loads its outline with the library's
// own reader; answers the outline's entry count, or -1.
int pdf_bench_peer_open_outline(const char* path);
#ifdef __cplusplus
}
#endif
