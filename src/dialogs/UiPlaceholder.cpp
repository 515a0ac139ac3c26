// Placeholder until the first widget lands.
int VantorUiPlaceholder() { return 0; }
