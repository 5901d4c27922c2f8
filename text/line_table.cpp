#include "text/line_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace mivo {

namespace {

// A chunk this small is merged into a neighbour where their blocks allow.
constexpr std::size_t small_chunk = line_table::max_chunk / 8;

// Where the bytes after a loaded line (its end's included) stop in its block.
std::uint64_t loaded_stop(const line_entry& e) {
    return std::uint64_t{e.offset()} + e.loaded_length() + end_bytes(e.loaded_end()).size();
}

bool blocks_agree(const line_chunk& a, const line_chunk& b) { return !a.block || !b.block || a.block == b.block; }

// The lines of a chunk that refer into its block get rooms of their own, so
// that it can join a chunk of another block; false (and nothing changed for
// the lines not yet done) when memory runs out.
bool own_all(line_pool& pool, line_chunk& c) {
    c.contiguous = false;
    for (line_entry& e : c.entries) {
        if (!e.is_loaded()) continue;
        const std::uint32_t length = e.loaded_length();
        line_room* room = pool.take_room(length);
        if (!room) return false;
        std::memcpy(room->text(), c.block->data() + e.offset(), length);
        room->length = length;
        room->capacity = static_cast<std::uint32_t>(std::min<std::size_t>(UINT32_MAX, loaded_capacity(length)));
        room->end = e.loaded_end();
        e = line_entry::owned(room);
    }
    c.block.reset();
    return true;
}

// A chunk that lost lines: contiguous when it was and lost them at an end,
// and also when a line with a room of its own went and what is left lies
// back to back (a file's lines after the empty line they were linked beside;
// a line made between them and taken out again). Only then is it looked at
// whole, so that joins, which take loaded lines out one by one, stay cheap.
bool contiguous_after_removal(const line_chunk& c, bool at_an_end, bool owned_went) {
    if (c.contiguous) return at_an_end;
    return owned_went && lies_back_to_back(c);
}

}  // namespace

bool lies_back_to_back(const line_chunk& c) {
    if (!c.block || c.entries.empty()) return false;
    const char* bytes = c.block->data();
    std::uint64_t expected = c.entries.front().is_loaded() ? c.entries.front().offset() : 0;
    for (const line_entry& e : c.entries) {
        if (!e.is_loaded() || e.offset() != expected) return false;
        const std::string_view end = end_bytes(e.loaded_end());
        const std::uint64_t at = expected + e.loaded_length();
        if (at + end.size() > c.block->size() || std::string_view(bytes + at, end.size()) != end) return false;
        expected = at + end.size();
    }
    return true;
}

line_table::~line_table() { give_rooms_back(); }

line_table::line_table(line_table&& other) noexcept
    : pool_(other.pool_), chunks_(std::move(other.chunks_)), starts_(std::move(other.starts_)), size_(other.size_) {
    other.chunks_.clear();
    other.starts_.clear();
    other.size_ = 0;
}

line_table& line_table::operator=(line_table&& other) noexcept {
    if (this == &other) return *this;
    give_rooms_back();
    pool_ = other.pool_;
    chunks_ = std::move(other.chunks_);
    starts_ = std::move(other.starts_);
    size_ = other.size_;
    other.chunks_.clear();
    other.starts_.clear();
    other.size_ = 0;
    return *this;
}

void line_table::give_rooms_back() {
    if (pool_ && !pool_->closing())
        for (const line_chunk& c : chunks_)
            for (const line_entry& e : c.entries)
                if (!e.is_loaded()) pool_->give_room(e.room());
    chunks_.clear();
    starts_.clear();
    size_ = 0;
}

line_table::spot line_table::locate(std::int32_t i) const {
    assert(i >= 0 && i < size_);
    for (std::size_t chunk = last_chunk_; chunk < last_chunk_ + 2 && chunk < starts_.size() && chunk < chunks_.size(); ++chunk) {
        const std::int32_t first = starts_[chunk];
        if (i >= first && i - first < static_cast<std::int32_t>(chunks_[chunk].entries.size())) {
            last_chunk_ = chunk;
            return {chunk, static_cast<std::size_t>(i - first)};
        }
    }
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
    last_chunk_ = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {last_chunk_, static_cast<std::size_t>(i - starts_[last_chunk_])};
}

const line_entry& line_table::entry(std::int32_t i) const {
    const spot s = locate(i);
    return chunks_[s.chunk].entries[s.at];
}

line_end line_table::end(std::int32_t i) const { return end_of(entry(i)); }

std::size_t line_table::capacity(std::int32_t i) const {
    const line_entry& e = entry(i);
    return e.is_loaded() ? loaded_capacity(e.loaded_length()) : e.room()->capacity;
}

void line_table::number_from(std::size_t chunk) {
    starts_.resize(chunks_.size());
    std::int32_t at = chunk == 0 ? 0 : starts_[chunk - 1] + static_cast<std::int32_t>(chunks_[chunk - 1].entries.size());
    for (std::size_t k = chunk; k < chunks_.size(); ++k) {
        starts_[k] = at;
        at += static_cast<std::int32_t>(chunks_[k].entries.size());
    }
    size_ = at;
}

bool line_table::mergeable(std::size_t a) const {
    if (a + 1 >= chunks_.size()) return false;
    const line_chunk& x = chunks_[a];
    const line_chunk& y = chunks_[a + 1];
    return x.entries.size() + y.entries.size() <= max_chunk && blocks_agree(x, y);
}

// Chunk k after a change: an empty one goes, a full one is halved, a small
// one joins a neighbour where it can.
void line_table::settle(std::size_t k) {
    std::size_t from = k;
    line_chunk& c = chunks_[k];
    if (c.entries.empty()) {
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k));
    } else if (c.entries.size() > max_chunk) {
        // Halves, or more like pieces for a chunk that came in larger still.
        const std::size_t n = c.entries.size();
        const std::size_t pieces = std::max<std::size_t>(2, (n + max_chunk / 2 - 1) / (max_chunk / 2));
        std::vector<line_chunk> tail;
        for (std::size_t p = 1; p < pieces; ++p) {
            line_chunk part{c.block, {}, c.contiguous};
            part.entries.assign(c.entries.begin() + static_cast<std::ptrdiff_t>(n * p / pieces),
                                c.entries.begin() + static_cast<std::ptrdiff_t>(n * (p + 1) / pieces));
            tail.push_back(std::move(part));
        }
        c.entries.resize(n / pieces);
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1), std::make_move_iterator(tail.begin()),
                       std::make_move_iterator(tail.end()));
    } else if (c.entries.size() < small_chunk) {
        const bool with_next = mergeable(k);
        if (!with_next && k > 0 && mergeable(k - 1)) --k;
        if (with_next || k < from) {
            line_chunk& x = chunks_[k];
            line_chunk& y = chunks_[k + 1];
            x.contiguous = x.contiguous && y.contiguous && x.block == y.block &&
                           loaded_stop(x.entries.back()) == y.entries.front().offset();
            if (!x.block) x.block = y.block;
            x.entries.insert(x.entries.end(), y.entries.begin(), y.entries.end());
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1));
            from = k;
        }
    }
    number_from(std::min(from, chunks_.size()));
}

void line_table::set(std::int32_t i, line_entry e) {
    const spot s = locate(i);
    chunks_[s.chunk].entries[s.at] = e;
    chunks_[s.chunk].contiguous = false;
}

void line_table::insert(std::int32_t i, line_entry e) {
    if (chunks_.empty()) {
        chunks_.push_back({});
        number_from(0);
    }
    spot s = i > 0 ? locate(i - 1) : spot{0, 0};
    if (i > 0) ++s.at;
    line_chunk& c = chunks_[s.chunk];
    c.entries.insert(c.entries.begin() + static_cast<std::ptrdiff_t>(s.at), e);
    c.contiguous = false;
    settle(s.chunk);
}

void line_table::erase(std::int32_t i) {
    const spot s = locate(i);
    line_chunk& c = chunks_[s.chunk];
    const bool at_an_end = s.at == 0 || s.at + 1 == c.entries.size();
    const bool owned_went = !c.entries[s.at].is_loaded();
    c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(s.at));
    c.contiguous = contiguous_after_removal(c, at_an_end, owned_went);
    settle(s.chunk);
}

void line_table::append_chunk(line_chunk&& chunk) {
    if (chunk.entries.empty()) return;
    chunks_.push_back(std::move(chunk));
    starts_.push_back(size_);
    size_ += static_cast<std::int32_t>(chunks_.back().entries.size());
    if (chunks_.back().entries.size() > max_chunk) settle(chunks_.size() - 1);
}

void line_table::splice(std::int32_t i, line_table&& other) {
    if (other.chunks_.empty()) return;
    std::size_t at = chunks_.size();
    if (i < size_) {
        const spot s = locate(i);
        at = s.chunk;
        if (s.at > 0) {
            line_chunk& c = chunks_[s.chunk];
            line_chunk right{c.block, {}, c.contiguous};
            right.entries.assign(c.entries.begin() + static_cast<std::ptrdiff_t>(s.at), c.entries.end());
            c.entries.resize(s.at);
            chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(s.chunk + 1), std::move(right));
            at = s.chunk + 1;
        }
    }
    const std::size_t count = other.chunks_.size();
    // A few lines of another block would leave a chunk of their own here for
    // good: they are copied into rooms, so that they join their neighbours.
    for (line_chunk& c : other.chunks_) {
        const bool alone = (at > 0 && !blocks_agree(chunks_[at - 1], c)) ||
                           (at < chunks_.size() && !blocks_agree(chunks_[at], c));
        if (c.block && c.entries.size() < small_chunk && alone) own_all(*pool_, c);
    }
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(other.chunks_.begin()),
                   std::make_move_iterator(other.chunks_.end()));
    other.chunks_.clear();
    other.starts_.clear();
    other.size_ = 0;
    number_from(at > 0 ? at - 1 : 0);
    // The seams: the last inserted chunk with the one after, the first with the one before.
    if (at + count < chunks_.size()) settle(at + count);
    if (at + count - 1 < chunks_.size()) settle(at + count - 1);
    if (at > 0) settle(at - 1);
}

line_table line_table::take(std::int32_t i, std::int32_t count) {
    line_table taken(*pool_);
    if (count <= 0) return taken;
    const spot first = locate(i);
    const spot last = locate(i + count - 1);
    for (std::size_t k = first.chunk; k <= last.chunk; ++k) {
        line_chunk& c = chunks_[k];
        const std::size_t from = k == first.chunk ? first.at : 0;
        const std::size_t to = k == last.chunk ? last.at + 1 : c.entries.size();
        line_chunk part{c.block, {}, false};
        part.entries.assign(c.entries.begin() + static_cast<std::ptrdiff_t>(from),
                            c.entries.begin() + static_cast<std::ptrdiff_t>(to));
        part.contiguous = c.contiguous || lies_back_to_back(part);
        const bool at_an_end = from == 0 || to == c.entries.size();
        const bool owned_went = std::any_of(part.entries.begin(), part.entries.end(),
                                            [](const line_entry& e) { return !e.is_loaded(); });
        c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(from),
                        c.entries.begin() + static_cast<std::ptrdiff_t>(to));
        c.contiguous = !c.entries.empty() && contiguous_after_removal(c, at_an_end, owned_went);
        taken.append_chunk(std::move(part));
    }
    std::erase_if(chunks_, [](const line_chunk& c) { return c.entries.empty(); });
    number_from(0);
    const std::size_t around = std::min(first.chunk, chunks_.empty() ? 0 : chunks_.size() - 1);
    if (!chunks_.empty()) settle(around);
    if (around > 0 && around - 1 < chunks_.size()) settle(around - 1);
    return taken;
}

line_reader::line_reader(const line_table& table, std::int32_t from) : table_(&table), index_(from) {
    if (done()) return;
    const line_table::spot s = table.locate(from);
    enter(s.chunk, s.at);
}

void line_reader::enter(std::size_t chunk, std::size_t at) {
    chunk_no_ = chunk;
    chunk_ = &table_->chunks()[chunk];
    at_ = at;
}

void line_reader::next() {
    ++index_;
    if (done()) return;
    if (++at_ < chunk_->entries.size()) return;
    enter(chunk_no_ + 1, 0);
}

void line_reader::previous() {
    --index_;
    if (done()) return;
    if (at_ > 0) {
        --at_;
        return;
    }
    enter(chunk_no_ - 1, table_->chunks()[chunk_no_ - 1].entries.size() - 1);
}

}  // namespace mivo
