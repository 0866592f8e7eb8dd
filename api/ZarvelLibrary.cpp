// The shared library: the export layer over the engine.
//
// Only the exported functions are visible outside libzarvel.so; the engine's
// own symbols stay hidden (see the link options in CMakeLists.txt).
