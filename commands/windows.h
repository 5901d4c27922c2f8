// The split screen: Alt-O splits the screen at the cursor's row, or gives the
// current window the whole screen again; Alt-J goes to the other window.
// Each window owns its view (view/window.h), so each keeps its place even
// when both show the same buffer. Only the current window is drawn as you
// edit; the other keeps what was drawn there last.
#pragma once

namespace mivo {

struct editor;

void split_or_zoom(editor& ed);  // Alt-O
void other_window(editor& ed);   // Alt-J

}  // namespace mivo
