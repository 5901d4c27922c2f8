// The commands the command loop carries out itself: mode toggles, the tab
// width, Esc, the verbatim prefix and leaving the editor.
#pragma once

namespace mivo {

struct editor;

void toggle_insert(editor& ed);
void toggle_auto_indent(editor& ed);
void toggle_snow_check(editor& ed);
void toggle_ignore_case(editor& ed);
void toggle_search_up(editor& ed);
void set_tab_width(editor& ed);
void cancel_block(editor& ed);
void verbatim_prefix(editor& ed);
void leave_editor(editor& ed);
// Typing an unbound key: insert the character.
void type_key(editor& ed, int code);

}  // namespace mivo
