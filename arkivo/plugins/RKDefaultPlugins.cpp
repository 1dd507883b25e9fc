#include "arkivo/plugins/RKDefaultPlugins.h"

OBArray RKDefaultPlugins() { return OBArray(); }
