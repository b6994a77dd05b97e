#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "sim/args.h"
#include "sim/encode.h"
#include "sim/session.h"

namespace dvl::sim {

// One parameter of an operation: its name and, for a trailing optional one, the value used
// when a script leaves it out.
struct Param {
    // A required parameter; a bare name in a parameter list.
    Param(const char* n) : name(n) {}  // NOLINT(google-explicit-constructor)
    Param(std::string n, nlohmann::ordered_json f) : name(std::move(n)), fallback(std::move(f)) {}

    std::string name;
    std::optional<nlohmann::ordered_json> fallback;
};

// An optional trailing parameter.
inline Param opt(std::string name, nlohmann::ordered_json fallback) {
    return Param(std::move(name), std::move(fallback));
}

// One callable operation of a service: it checks and converts the script's arguments and
// answers with the result as JSON. Bad arguments come back as a CallError naming the argument.
struct Op {
    std::string name;
    std::vector<Param> params;
    // Parameter types in order, for the signature shown in listings.
    std::vector<std::string_view> types;
    std::size_t required = 0;
    std::function<nlohmann::json(const Op&, Session&, const nlohmann::ordered_json& args)> invoke;

    // Checks the argument list (an array, as long as the parameters allow) and runs the
    // operation. Throws CallError on bad arguments.
    nlohmann::json run(Session& s, const nlohmann::ordered_json& args) const;
    // "Service.name(a: text, b: real = 1.0)"
    std::string signature() const;
};

namespace detail {

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class C, class R, class Target, class... A>
struct Signature<R (C::*)(Target&, A...) const> {
    using result = R;
    using target = Target;
    using args = std::tuple<std::decay_t<A>...>;
};

template <class R, class Tuple, class F, class Target, std::size_t... I>
nlohmann::json call(F& fn, Target& target, const Op& op, const nlohmann::ordered_json& args,
                    std::index_sequence<I...>) {
    // A braced list converts the arguments left to right, so the first bad one is reported.
    Tuple values{read_param<std::tuple_element_t<I, Tuple>>(op, args, I)...};
    if constexpr (std::is_void_v<R>) {
        std::apply([&](auto&... v) { fn(target, v...); }, values);
        return nullptr;
    } else {
        return std::apply([&](auto&... v) { return encode(fn(target, v...)); }, values);
    }
}

}  // namespace detail

// The argument at `index`, or the parameter's fallback when the script left it out.
template <class T>
T read_param(const Op& op, const nlohmann::ordered_json& args, std::size_t index) {
    const Param& p = op.params[index];
    const nlohmann::ordered_json& value = index < args.size() ? args[index] : *p.fallback;
    try {
        return ArgReader<T>::read(value);
    } catch (const ArgError& e) {
        throw CallError(
            fmt_arg_error(op.name, index, p.name, ArgReader<T>::type_name, value, e.what()));
    }
}

// The operations of one service, by name.
class OpTable {
  public:
    explicit OpTable(std::string service) : service_(std::move(service)) {}

    const std::string& service() const { return service_; }

    // Adds an operation. `fn` takes the service it runs on first (Session for the static
    // rules), then one parameter per entry of `params`.
    template <class F>
    OpTable& add(std::string name, std::vector<Param> params, F fn) {
        using Sig = detail::Signature<F>;
        using Target = std::remove_const_t<typename Sig::target>;
        using Tuple = typename Sig::args;
        constexpr std::size_t arity = std::tuple_size_v<Tuple>;
        if (params.size() != arity) {
            throw std::logic_error(service_ + "." + name + ": parameter names do not match");
        }
        Op op;
        op.name = service_ + "." + name;
        op.params = std::move(params);
        op.types = type_names<Tuple>(std::make_index_sequence<arity>{});
        op.required = op.params.size();
        while (op.required > 0 && op.params[op.required - 1].fallback) --op.required;
        op.invoke = [fn](const Op& self, Session& s, const nlohmann::ordered_json& args) mutable {
            Target& target = s.get<Target>();
            return detail::call<typename Sig::result, Tuple>(fn, target, self, args,
                                                             std::make_index_sequence<arity>{});
        };
        ops_.insert_or_assign(std::move(name), std::move(op));
        return *this;
    }

    const Op* find(std::string_view name) const {
        auto it = ops_.find(name);
        return it == ops_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Op, std::less<>>& ops() const { return ops_; }

  private:
    template <class Tuple, std::size_t... I>
    static std::vector<std::string_view> type_names(std::index_sequence<I...>) {
        return {ArgReader<std::tuple_element_t<I, Tuple>>::type_name...};
    }

    std::string service_;
    std::map<std::string, Op, std::less<>> ops_;
};

// --- The tables of every service the console reaches ---

// Each op-table file registers its service with one of these at start-up, so a new service
// is one new file and nothing else.
struct TableRegistration {
    TableRegistration(std::string_view service, OpTable (*build)());
};

// The table of a service, or nullptr for a service that has none.
const OpTable* find_table(std::string_view service);
// Every registered service name, ascending.
std::vector<std::string> table_names();

}  // namespace dvl::sim
