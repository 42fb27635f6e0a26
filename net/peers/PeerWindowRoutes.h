#pragma once
// Which link leads to each game window of another PC. Every link that announced a
// window is a way to it; the window's clone is bound to one of them (the first).
// When a link no longer leads to a window (the link closed, or the PC behind it
// says it lost its own way there), the clone moves to another link that announced
// it, and that link's PC is told that this PC now reaches the window through it
// alone (so that the two never count on each other once the window is gone). With
// no other way left the clone leaves this PC's list and the other links hear that
// this PC lost its way to it.
//
// Moving to another way could close a circle: PCs that each move to the next one,
// each believing the next leads to the window (a group whose PCs were all linked to
// the PC that left). So every move sends a probe along the new way, which each PC
// passes on along its own; it ends at the PC that owns the window, and a PC that
// sees it come back knows that its way leads round in a circle: it drops that way
// and moves on again, or, with none left, lets the window go, and the others hear
// that it lost its way there, until no list holds a window no way leads to.
//
// The news of ways goes only to PCs that read it; earlier versions hear nothing.
//
// Runs on the router's worker (or a closing thread) under the peer lock.

#include <cstdint>

class IPeerRouter;
class Vantrell_Handler;

namespace peer_routes {

// The link `via` no longer leads to the window with that id.
void lose(IPeerRouter& router, Vantrell_Handler& via, uint32_t id);

// The window is gone from the group: every link forgets it, and its clone leaves the list.
void forget(IPeerRouter& router, uint32_t id);

// A probe with this origin, new here, goes on along this PC's way to the window.
void follow(IPeerRouter& router, uint32_t id, uint32_t origin);

// This PC's way to the window led round in a circle: it is not a way.
void circled(IPeerRouter& router, uint32_t id);

}  // namespace peer_routes
