#pragma once

#include <cstdint>

namespace dvl {

// PCG32 (XSH-RR) with one fixed stream. The whole sequence is determined by the 64-bit
// state, which the save file stores, so a loaded game continues exactly where it stood.
class Rng {
  public:
    Rng() { seed(0); }
    explicit Rng(uint64_t s) { seed(s); }

    // Restarts the sequence of this seed from its beginning.
    void seed(uint64_t s);
    uint64_t get_seed() const { return seed_; }

    uint64_t state() const { return state_; }
    void set_state(uint64_t s) { state_ = s; }

    uint32_t next_u32();
    // Uniform real in [0, 1), from one 32-bit draw.
    double randf();
    // Uniform integer in the closed range; the bounds may come in either order.
    int64_t randi_range(int64_t lo, int64_t hi);

    bool operator==(const Rng&) const = default;

  private:
    static constexpr uint64_t MULT = 6364136223846793005ULL;
    // The stream of the published PCG32 reference vectors (initseq 54), so the generator can be
    // checked against them.
    static constexpr uint64_t INC = (54ULL << 1U) | 1U;

    uint64_t bounded(uint64_t range);

    uint64_t state_ = 0;
    uint64_t seed_ = 0;
};

}  // namespace dvl
