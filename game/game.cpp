// The game's behaviours register themselves where they are defined; this file anchors the library.
namespace rr::game {
int libraryAnchor = 0;
}
