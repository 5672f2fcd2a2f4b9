#pragma once
// The platform's start-up and ending: makes the Qt application and then
// `Application`, frees both at the end.

#include <memory>

namespace vcl {

class Runtime {
public:
    Runtime(int& argc, char** argv);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether a Wayland compositor takes connections at the socket the session
// names: WAYLAND_DISPLAY (by default "wayland-0"), a path of its own when
// absolute, else a name in XDG_RUNTIME_DIR.
bool WaylandDisplayAnswers();

} // namespace vcl
