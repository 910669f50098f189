// The physical state of the Esc key, polled without dispatching window messages.
#pragma once

namespace k207::platform {

// True while Esc is held down; always false where no keyboard state can be read.
bool EscapeKeyDown();

// Replaces the keyboard reading (nullptr restores it), so tests can simulate a held Esc.
using EscapeKeyHook = bool (*)();
void SetEscapeKeyHook(EscapeKeyHook hook);

} // namespace k207::platform
