#pragma once
// folians-library's "cloud" command: the user's Skyvault agreement on the device root.
//
//   cloud status   one line {"optedIn", "identityToken" (whether there is one; never the token),
//                  "eligibility" (1 eligible, 2 not, 3 unavailable), "bytesShort"}, then one line per
//                  book of the books container with the metadata its file carries ("name", "assetID",
//                  "title", "genre", "author", "explicit", "thumbnail" as its pixel size or null)
//   cloud opt-in   records the agreement, moves the eligible local books into the container with their
//                  metadata, lets the engine upload them, and prints {"optedIn", "moved"}
//   cloud opt-out  asks the opt-out service and prints {"optedIn"}
//
// The tool speaks for the app ("com.orivane.folians"). A failure is one line on standard error and
// status 1; a usage error status 2.

#include <string>
#include <vector>

class FLLibrary;

int runCloud(const std::vector<std::string>& arguments, FLLibrary* library);
