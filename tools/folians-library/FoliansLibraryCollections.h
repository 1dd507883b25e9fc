#pragma once
// folians-library's "collections" command: the collections of the device's own library store, in
// the order the library keeps them (the built-in ones, then the user's by their sort key), one
// JSON object a line: "collectionID", "title", "sortKey", "assetIDs". Deleted collections (kept
// for sync) are left out. A failure is one line on standard error and status 1.

int runCollections();
