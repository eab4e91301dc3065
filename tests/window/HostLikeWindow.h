#pragma once

#include <memory>
#include <vector>

// A host's window, made as a host's toolkit makes it, on a display connection
// of its own beside the framework's: a top-level window that the window
// manager manages, with, 40 pixels below its top, the window that holds a
// plug-in's window (the handle that a host gives the VST3 wrapper).
// handleEvents() reads what reached it, as the host's own event loop would.
// Kept apart from the tests: Xlib's macros clash with JUCE names.
class HostLikeWindow final
{
public:
    // How the host takes the keyboard focus, in the terms of the window
    // managers' conventions (ICCCM).
    enum class InputModel
    {
        // As GTK and Qt: offered the focus with WM_TAKE_FOCUS, the host puts
        // it on a hidden window of its own where it reads its keys.
        takesFocusItself,
        // The window manager sets the focus on the top-level window.
        focusedOnItsWindow
    };

    static constexpr int holderTop = 40;

    // holderWidth x holderHeight is the size of the window that holds the
    // plug-in's window.
    HostLikeWindow (InputModel model, int holderWidth, int holderHeight);
    ~HostLikeWindow();

    bool isOpen() const noexcept;
    bool isViewable() const;

    unsigned long topLevel() const noexcept;
    unsigned long holder() const noexcept;
    // The window where the host reads its keys while it has them.
    unsigned long keyWindow() const noexcept;

    // Asks the window manager to make the window the active one, and gives
    // it the focus as the window manager would where none runs.
    void activate();

    // The top left of the holder on the screen.
    void holderOnScreen (int& x, int& y) const;

    // Answers WM_TAKE_FOCUS and records the keys typed into the host's
    // windows.
    void handleEvents();

    // How often the key of that X keysym name ("space") reached the host's
    // windows since it was opened.
    int timesTyped (const char* keysymName) const;
    // How many keys reached them.
    int keysTyped() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state;
};
