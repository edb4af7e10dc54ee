#pragma once

#include <functional>

class QDialog;

namespace tk::ui {

// Receives a dialog while it is up, instead of a user. Installed by tests only; it fills fields
// and clicks buttons, and may open further dialogs from there (they reach it in turn).
using ModalHandler = std::function<void(QDialog&)>;

// Shows a form modally and returns its result. Every form of the programs is shown through here.
// A dialog that frees itself on close must not be touched once this has returned.
int runModal(QDialog& dialog);

// Replaces the handler (an empty one restores real modal loops) and returns the one it replaced.
ModalHandler setModalHandler(ModalHandler handler);

class ScopedModalHandler
{
public:
    explicit ScopedModalHandler(ModalHandler handler)
        : m_previous(setModalHandler(std::move(handler)))
    {
    }
    ~ScopedModalHandler() { setModalHandler(std::move(m_previous)); }
    ScopedModalHandler(const ScopedModalHandler&) = delete;
    ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;

private:
    ModalHandler m_previous;
};

} // namespace tk::ui
