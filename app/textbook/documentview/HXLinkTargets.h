#pragma once
// Where a link from a book page may go: out of the book only by the web's
// schemes or the application's own, and within the package never above its
// top folder.

#include <string_view>

class OBURL;

// "http", "https" or one of the application's registered schemes (any case).
bool hxURLLeavesBook(OBURL* url);
// A package-relative path whose ".." steps climb above the package's top. A relative path is taken from
// the folder of `fromDocument` (the package-relative path of the page it is on), a rooted one from the top.
bool hxPathLeavesPackage(std::string_view path, std::string_view fromDocument = {});
// The same for a link's URL: an "opub" URL's rooted path starts with the book's three identifying steps.
bool hxURLLeavesPackage(OBURL* url, std::string_view fromDocument = {});
