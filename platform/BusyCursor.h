#pragma once

// The busy cursor while the window works: set for the life of the object, so
// every way out puts the user's cursor back.  Guards nest.  A box or
// dialog shown meanwhile gets the ordinary cursor for as long as it is up
// (see ArrowCursorWhileAsking): it waits for the user, not the user for it.

namespace platform {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The ordinary cursor over a box that asks or tells, while a busy cursor is
// on; nothing otherwise.
class ArrowCursorWhileAsking {
public:
    ArrowCursorWhileAsking();
    ~ArrowCursorWhileAsking();
    ArrowCursorWhileAsking(const ArrowCursorWhileAsking&) = delete;
    ArrowCursorWhileAsking& operator=(const ArrowCursorWhileAsking&) = delete;

private:
    bool pushed_ = false;
};

// Whether a busy cursor is on now.
bool busyCursorShown();

}  // namespace platform
