#pragma once
// The media core's file additions: whether a path is a folder, a name that does
// not collide in a folder, and a hard-linked copy of a folder tree.

#include <string>

class OBError;
class OBFileManager;
class OBURL;
template <class T>
class Ref;

// "isDirectoryPath:": something exists at the path and it is a folder. It asks a
// file manager of its own, not the one given.
bool isDirectoryPath(OBFileManager* manager, const std::string& path);
// "nonCollidingNameForFileName:inDestPath:": the name itself when it is free in
// the folder, else "<base> <n>.<ext>" for the first free n from 1. A name that
// is not a plain file name ("/" inside, "." or "..") answers "".
std::string nonCollidingNameForFileName_inDestPath(OBFileManager* manager, const std::string& fileName,
                                                   const std::string& folder);
// "vx_safeLinkItemAtURL:toURL:error:": makes the destination, every folder of the
// source tree under it and a hard link of every regular file, at the same
// relative paths. Links and special files inside the tree are left out, a
// relative path that climbs out is refused; the first failure stops it.
bool vx_safeLinkItemAtURL_toURL_error(OBFileManager* manager, OBURL* source, OBURL* destination, Ref<OBError>* outError);
