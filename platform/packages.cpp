// The platform packages register their component types, console commands and
// world services from their own sources; this file anchors the library.
