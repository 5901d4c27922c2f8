// Display columns along a line: where the byte at an index is shown before
// the window scrolls (tabs expanded by the tab width, wide characters two
// columns), and which byte is shown at a column.
//
// Lines may be of any length, so the walk from a line's start goes over
// plain bytes (everything in code page 437 but a tab; ASCII in UTF-8) many
// at a time, and a long line keeps checkpoints: every checkpoint_bytes or
// so a place whose column is known, so that a key on a 100 MB line costs a
// walk from the checkpoint before the cursor, not from the line's start.
//
//   line     |......................|......................|.....X....
//   known     (0,0)                 (16384, c1)            (32768, c2)
//   cursor                                                 walk --> X
//
// The checkpoints of one line are kept (column_cache) and told of every
// change of its buffer as the primitives report them: a change on the line
// keeps the checkpoints a few bytes clear before it (clear_bytes); lines
// that come or go move it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/change_listener.h"
#include "text/units.h"

namespace mivo {

struct console;
struct edit_buffer;
struct text_screen;

// A character's start and the display column it is shown at.
struct column_point {
    text_index index{};
    display_col col{};
};

// How the text's characters are counted: code page 437 or UTF-8, and the
// tab width.
struct column_rules {
    bool utf8 = false;
    int tab_width = 4;
};
column_rules rules_of(const console& con);

// The display cells a tab takes when it stands at display column `col`.
int tab_cells(const column_rules& rules, display_col col);

// From `from` (a character's start), on to the character that holds
// `index`, or to the first character that starts at or after column `col`,
// whichever comes first; the end of the line when neither.
column_point walk_columns(const column_rules& rules, std::string_view line, column_point from, text_index index,
                          display_col col);

// The same from the line's start.
display_col display_column(const column_rules& rules, std::string_view line, text_index index);
text_index index_at(const column_rules& rules, std::string_view line, display_col column);

// The checkpoints of the one long line looked at last.
class column_cache final : public change_listener {
public:
    static constexpr int checkpoint_bytes = 16384;
    // A checkpoint stands at least this far before the line's end and
    // before any change after it: bytes put in or taken out no further on
    // cannot make it part of another character (a UTF-8 sequence is at most
    // four bytes long, a mark joins the character right before it).
    static constexpr int clear_bytes = 4;

    column_cache() = default;
    ~column_cache();
    column_cache(const column_cache&) = delete;
    column_cache& operator=(const column_cache&) = delete;

    // The latest known place at or before `index` (or before column `col`)
    // on line no of b; the line's start when it knows none. Long lines get
    // checkpoints on the way.
    column_point before(const column_rules& rules, edit_buffer& b, std::int32_t no, text_index index,
                        display_col col);

    void changed(edit_buffer& b, const change_op& made) override;
    void buffer_gone(edit_buffer& b) override;

private:
    void forget();
    // Knows no line, still listening to the buffer: a listener may not take
    // itself off while it is told of a change.
    void drop_line();
    void follow(edit_buffer& b);

    edit_buffer* buffer_ = nullptr;
    std::uint64_t buffer_id_ = 0;
    std::int32_t no_ = 0;
    column_rules rules_;
    std::vector<column_point> points_;  // in order, the first at the line's start
};

// Display columns of line no of b, through the screen's checkpoints.
display_col display_column(text_screen& screen, edit_buffer& b, std::int32_t no, text_index index);
text_index index_at(text_screen& screen, edit_buffer& b, std::int32_t no, display_col column);
// The place to start drawing from to show column `col` of the line: the
// first character that starts at or after it (or that holds it, a tab or a
// wide character across it).
column_point drawing_start(text_screen& screen, edit_buffer& b, std::int32_t no, display_col col);

}  // namespace mivo
