#pragma once
// folians-library audiobooks: the records the media-library source makes of the
// device's media library, one JSON object a line: "assetID", "title",
// "author", "url". Exits 1 when the fetch does not end.

int foliansLibraryAudiobooks();
