#pragma once
// The keyboard's way back into a window after a modal window of the editor has closed.

class QWidget;

namespace strovex {

// Closes a pop-up that the closed window left up (a file window's completer list, which can show up
// after Enter already closed its window), makes the window that holds target the application's
// active one again when it has the keyboard, and puts the focus inside target. While a pop-up is up
// Qt ignores the keyboard's return to a window, so the focus stayed in the closed window and no
// shortcut of a document window answered until the frame was activated anew.
void TakeBackFocus(QWidget& target);

}  // namespace strovex
