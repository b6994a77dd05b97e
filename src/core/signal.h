#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dvl {

// A subscription. Destroying (or resetting) it disconnects the slot; release() keeps the slot
// connected for the lifetime of the signal.
class Connection {
  public:
    Connection() = default;
    explicit Connection(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : alive_(std::move(o.alive_)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            alive_ = std::move(o.alive_);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto a = alive_.lock()) *a = false;
        alive_.reset();
    }
    void release() { alive_.reset(); }
    bool connected() const {
        auto a = alive_.lock();
        return a && *a;
    }

  private:
    std::weak_ptr<bool> alive_;
};

// Synchronous signal: slots run in connection order. Slots connected during an emission
// first hear the next one; slots disconnected during an emission are skipped at once.
template <class... Args>
class Signal {
  public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>(Slot{std::move(fn), std::make_shared<bool>(true)});
        slots_.push_back(slot);
        return Connection(slot->alive);
    }

    // No copy of the slot list: the slots present when the emission starts are walked by
    // position (a slot connected meanwhile is appended after them), each held while it runs,
    // and the list is pruned only once no emission is running.
    void emit(const Args&... args) {
        if (slots_.empty()) return;
        if (emitting_ == 0) prune();
        const std::size_t count = slots_.size();
        ++emitting_;
        struct Done {
            int& depth;
            ~Done() { --depth; }
        } done{emitting_};
        for (std::size_t i = 0; i < count; ++i) {
            if (!*slots_[i]->alive) continue;
            const std::shared_ptr<Slot> held = slots_[i];
            held->fn(args...);
        }
    }

    std::size_t slot_count() {
        if (emitting_ == 0) prune();
        return slots_.size();
    }

    // Whether any connected slot would hear an emission: a sender may skip preparing what
    // nobody receives.
    bool has_slots() const {
        for (const auto& s : slots_) {
            if (*s->alive) return true;
        }
        return false;
    }

  private:
    struct Slot {
        std::function<void(Args...)> fn;
        std::shared_ptr<bool> alive;
    };

    void prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !*s->alive; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    // Emissions running, nested ones included.
    int emitting_ = 0;
};

}  // namespace dvl
