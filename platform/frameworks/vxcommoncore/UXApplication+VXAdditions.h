#pragma once
// The toolkit's application class's "VXAdditions".

#include <string>

// "applicationCacheDirectory" (a class operation of the application class): the
// program's caches folder, made when missing.
std::string applicationCacheDirectory();
