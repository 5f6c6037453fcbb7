// Closes SDL's message box on X when a stop (kill, Ctrl+C) is asked while it is up.
#pragma once

#include <memory>
#include <string>

namespace host::sdl {

// SDL shows its box on X from a process of its own and waits for it to end, deaf to kill and
// Ctrl+C. While a BoxCloser lives, a stop asked closes the box as its frame's close button
// would, so that what follows the box runs: a notice goes back to the loop, which ends the
// program as its close does, and a fatal report ends it with its own code.
class BoxCloser {
public:
    // owner: the X window the box belongs to, or 0 for a box of its own. stopDoorbell: the event
    // counter a stop rings; below 0 (no stop can come) nothing is watched.
    BoxCloser(const std::string& title, unsigned long owner, int stopDoorbell);
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace host::sdl
