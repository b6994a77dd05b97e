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

    void emit(const Args&... args) {
        prune();
        const auto snapshot = slots_;
        for (const auto& s : snapshot) {
            if (*s->alive) s->fn(args...);
        }
    }

    std::size_t slot_count() {
        prune();
        return slots_.size();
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
};

}  // namespace dvl
