// Placeholder until the engine lands.
int VantorAstroPlaceholder() { return 0; }
