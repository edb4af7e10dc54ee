#pragma once

#include <exception>

namespace tk::ui {

// Ends the current event quietly: a refused or invalid action has already said why.
class SilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently() { throw SilentAbort(); }

} // namespace tk::ui
