#pragma once
// folians-book search on a textbook package: the package read through the importer into a document root, the
// book's search index loaded by the root's search controller, and one query's suggestions and results (text,
// media and, with --notes, the reader's notes, each with its top list) printed as one JSON object.
#include <string>
#include <vector>

// The words of the command line from "search" on; answers the exit status.
int foliansBookSearchTextbook(const std::vector<std::string>& args);
