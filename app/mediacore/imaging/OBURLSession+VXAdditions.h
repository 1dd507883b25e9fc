#pragma once
// The URL session class's "VXAdditions".

class OBURLSession;

// "vx_sharedArtworkSession": the one session for artwork downloads, made on
// first use and kept for the process. Its configuration is ephemeral and the
// loading layer keeps no response cache, so artwork is never cached or stored
// on the way in; the artwork caches keep what they want themselves.
OBURLSession* vx_sharedArtworkSession();
