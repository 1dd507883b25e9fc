#pragma once
// What the library and the plug-in ask of a textbook package before it is
// opened: whether a path holds a book at all, and the digest that names a book
// the package itself does not identify.

#include <optional>
#include <string>

// A ".folians" or ".epub" file, or a folder whose small regular "mimetype" file names one of
// them. The mimetype is read without following a link and never past the 1,023 bytes allowed.
bool HXIsBookAtPath(const std::string& path);
// 32 upper-case hexadecimal digits: a file's MD5, or for a folder (its "OPS" folder when it has
// one) the MD5 of its top-level entries' names, sizes and modification dates, walked without
// following links. None when nothing is at the path.
std::optional<std::string> HXMD5StringForBookAtPath(const std::string& path);
