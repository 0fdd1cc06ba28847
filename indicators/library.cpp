// The Vektra direction-indicator package: its types register themselves from their
// own sources; this file anchors the library.
