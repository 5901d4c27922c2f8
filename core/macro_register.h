// A keyboard-macro register: macro_reg_size bytes of key codes ended by a 0
// byte, counted against the budget while present. There are register_count of
// them (Alt-0 .. Alt-9); the text registers are as many.
#pragma once

#include <cstdint>
#include <memory>

#include "core/budget_block.h"
#include "platform/memory_budget.h"

namespace mivo {

inline constexpr int macro_reg_size = 512;
inline constexpr int register_count = 10;

class macro_register {
public:
    // Makes the register present (zero-filled); false when the budget has no
    // room. A present register stays as it is.
    bool take(memory_budget& budget);
    void release();
    std::uint8_t* get() const { return keys_.get(); }
    explicit operator bool() const { return keys_ != nullptr; }

private:
    std::unique_ptr<std::uint8_t[]> keys_;
    budget_block held_;
};

}  // namespace mivo
