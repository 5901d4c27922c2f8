#include "file/checksum.h"

#include <cstring>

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

// One line (its text and newline) into the chain of a text's checksum.
std::uint64_t chain_line(std::uint64_t h, std::string_view line) { return (h ^ hash_bytes(line, k2)) * k1; }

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
text_summer::text_summer(const edit_buffer& b) : next_(b.first_line), h_(k1) {}

bool text_summer::add_lines(std::int32_t lines) {
    for (; next_ && lines > 0; next_ = next_->next_line, --lines, ++lines_)
        h_ = chain_line(h_, {next_->text, static_cast<std::size_t>(line_length(next_))});
    return !next_;
}

text_sum text_summer::result() const {
    return {lines_, mix(h_ ^ static_cast<std::uint64_t>(lines_))};
}

text_sum sum_of_new_buffer() { return {1, mix(chain_line(k1, "\n") ^ 1u)}; }

text_sum sum_of_text(const edit_buffer& b) {
    text_summer summer(b);
    while (!summer.add_lines(1 << 30)) {
    }
    return summer.result();
}

}  // namespace mivo
