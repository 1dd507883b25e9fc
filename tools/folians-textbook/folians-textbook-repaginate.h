#pragma once
// "repaginate": text files as a book of content nodes (each file one node with
// a flow body), paginated in the background by the re-pagination controller on
// its own queues, as a reader's book is; with an asset ID the results are
// kept in the book's cache file at close and answered from it next time.

class ToolArguments;

int foliansTextbookRepaginate(ToolArguments& args);
