// Version string of the build.
const char* TrolleyRushVersion() { return TR_VERSION; }
