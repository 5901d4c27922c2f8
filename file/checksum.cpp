#include "file/checksum.h"

#include <cstring>
#include <string>

#include "text/buffer.h"

namespace mivo {

namespace {

constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t rotate(std::uint64_t x, int by) { return x << by | x >> (64 - by); }

// The finaliser of MurmurHash3: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

std::uint64_t word_at(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// One line into the chain of a text's checksum: in a journal's first form
// its text with a newline; else its bytes where they lie, its end in the seed.
std::uint64_t chain_line(std::uint64_t h, std::string_view line) { return (h ^ hash_bytes(line, k2)) * k1; }
std::uint64_t chain_line(std::uint64_t h, std::string_view text, line_end end) {
    return (h ^ hash_bytes(text, k2 + static_cast<std::uint64_t>(end) + 1)) * k1;
}

}  // namespace

std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed ^ (bytes.size() * k1);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) h = rotate(h ^ word_at(p) * k2, 31) * k1;
    if (left > 0) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, left);
        h = rotate(h ^ tail * k2, 31) * k1;
    }
    return mix(h);
}

std::uint32_t record_check(std::string_view head, std::string_view tail) {
    const std::uint64_t h = hash_bytes(tail, hash_bytes(head, 0x6D69766F6A726E6Cull));
    const auto check = static_cast<std::uint32_t>(h ^ h >> 32);
    return check == 0 ? 1 : check;
}

// Each line is hashed on its own, so that the processor works on several
// lines at once; only the cheap step that puts them in order is chained.
text_summer::text_summer(const edit_buffer& b, bool first_form) : b_(b), first_form_(first_form), h_(k1) {}

bool text_summer::add_lines(std::int32_t lines) {
    std::string line;
    for (line_reader r(b_.lines(), lines_); !r.done() && lines > 0; r.next(), --lines, ++lines_) {
        if (first_form_) {
            line.assign(r.text());
            line += '\n';
            h_ = chain_line(h_, line);
        } else {
            h_ = chain_line(h_, r.text(), r.end());
        }
    }
    return lines_ >= b_.line_count();
}

text_sum text_summer::result() const {
    return {lines_, mix(h_ ^ static_cast<std::uint64_t>(lines_))};
}

text_sum sum_of_new_buffer(line_end end) { return {1, mix(chain_line(k1, {}, end) ^ 1u)}; }

text_sum sum_of_text(const edit_buffer& b, bool first_form) {
    text_summer summer(b, first_form);
    while (!summer.add_lines(1 << 30)) {
    }
    return summer.result();
}

}  // namespace mivo
