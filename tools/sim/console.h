#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "sim/session.h"

namespace dvl::sim {

// The script console: one JSON command per line in, one JSON answer per line out.
//
//   {"cmd":"new_game","seed":42}                              -> {"ok":true}
//   {"cmd":"call","service":"GameState","op":"get_price","args":["milk"]}
//                                                             -> {"ok":true,"result":...}
//   {"cmd":"get","field":"money"}                             -> {"ok":true,"value":...}
//   {"cmd":"serialize"}                                       -> {"ok":true,"result":{...}}
//   {"cmd":"ops"} or {"cmd":"ops","service":"Econ"}           -> {"ok":true,"result":{...}}
//
// Whatever a line holds, the answer is one line; a line that cannot be carried out answers
// {"ok":false,"error":"..."} and the session goes on.
class Console {
  public:
    explicit Console(Session& session) : session_(session) {}

    // The answer to one line, or nothing for a blank line.
    std::optional<std::string> handle(std::string_view line);
    // Answers every line until the input ends, flushing after each answer.
    void run(std::istream& in, std::ostream& out);

  private:
    Session& session_;
};

}  // namespace dvl::sim
