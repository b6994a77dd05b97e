#pragma once

#include <functional>

class QWidget;

namespace dvl::ui {

// Runs what the event loop would still run after the current event: the posted events (the
// layouts' requests and the queued shows of widgets added to a shown layout), zero-delay
// single shots, and what those post in turn, until a round delivers nothing. Outside an event
// loop Qt frees what was handed to deleteLater only when asked, so that is asked for too.
//
// `held`: that window's update requests are swallowed, so that its paint is left to the caller
// (a benchmark that paints once itself). `also` runs once per round, for an end of frame kept
// outside Qt (a hand-driven scheduler), and answers whether it ran anything. At most
// `max_rounds` rounds, so that a view that posts work every frame cannot keep it going.
void settle(const QWidget* held = nullptr, const std::function<bool()>& also = {},
            int max_rounds = 32);

}  // namespace dvl::ui
