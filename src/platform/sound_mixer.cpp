/*
 * Passes cue requests from start() to mix() through a lock-free ring indexed by two growing
 * counters, then sums the playing voices in 32-bit integers and clamps the result to 16 bits.
 */
#include "platform/sound_mixer.h"

#include <algorithm>

namespace dvl {

void SoundMixer::start(SoundCue cue) {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    // Full at 32 unread requests, as with head 40 and tail 8. The acquire pairs with the release
    // of tail_ in mix(), so a slot is overwritten only after it was read.
    if (head - tail_.load(std::memory_order_acquire) >= RING) return;
    ring_[head & (RING - 1)] = cue;
    // Publishes the slot: mix() reads it only once it sees the new head.
    head_.store(head + 1, std::memory_order_release);
}

bool SoundMixer::mix(std::span<std::int16_t> out) {
    std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) {
        const auto free = std::find_if(voices_.begin(), voices_.end(),
                                       [](const Voice& v) { return v.pcm.empty(); });
        // With no free voice the request is still consumed, so it is lost rather than delayed.
        if (free != voices_.end()) *free = {bank_.pcm(ring_[tail & (RING - 1)]), 0};
    }
    tail_.store(tail, std::memory_order_release);

    bool heard = false;
    // In chunks of the sum's size, so that the sum of eight full-scale voices has room.
    for (std::size_t done = 0; done < out.size(); done += sum_.size()) {
        const std::size_t n = std::min(sum_.size(), out.size() - done);
        std::fill_n(sum_.begin(), n, 0);
        for (Voice& voice : voices_) {
            if (voice.pcm.empty()) continue;
            const std::size_t take = std::min(n, voice.pcm.size() - voice.at);
            const std::int16_t* pcm = voice.pcm.data() + voice.at;
            for (std::size_t i = 0; i < take; ++i) sum_[i] += pcm[i];
            voice.at += take;
            heard = true;
            // An empty pcm marks the voice as free for a later request.
            if (voice.at == voice.pcm.size()) voice = {};
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Two voices at 30000 sum to 60000 and come out as 32767.
            out[done + i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768, 32767));
        }
    }
    const auto left = static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& v) { return !v.pcm.empty(); }));
    sounding_.store(left, std::memory_order_release);
    return heard;
}

}  // namespace dvl
