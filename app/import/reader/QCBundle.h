#pragma once
// The import utilities' resource bundle (their XML resources and the "QCCompatibility" messages): the bundle
// holding QCBundleLookupClass, looked up once per process and kept.

class OBBundle;

// Never null; concurrent first calls make one lookup and all get the same bundle.
OBBundle* QCBundle();
