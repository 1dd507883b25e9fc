#pragma once
// The PDF library's own calls made straight, as the peer of the PDF reader's drawing.
#ifdef __cplusplus
extern "C" {
#endif
// Opens the file and draws its first `pages` pages, each fitted into width × height pixels (aspect kept),
// into pixmaps it drops again; answers the pages drawn, or -1.
int pdf_reader_bench_peer_draw(const char* path, int pages, int width, int height);
#ifdef __cplusplus
}
#endif
