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

} // namespace vcl
