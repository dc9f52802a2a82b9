// Keeps the core library non-empty while folders fill.
namespace lumivo { int coreAnchor() { return 0; } }
