// Small routines shared by the illustration programs: the pause lines and the
// number prompts that refuse a value the program cannot compute with.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace illustrations {

using dftlab::Console;
using dftlab::Real;

// The value an expression has once stored in a single-precision variable (the
// rounding a console operation applies to its arguments).
inline Real as_single(Real value) { return dftlab::Single(value); }

// A pause: the prompt, "? " and one line whose text is ignored.
void pause_for_enter(Console& con, std::string_view prompt);

// What is wrong with a typed value, as one short upper-case line; "" when the
// value can be used.
using ValueCheck = std::function<std::string(Real)>;

// Asks with `prompt` until the typed number passes `problem`; each refusal
// prints its message on a line of its own and asks again. `target` changes
// only when a value is accepted.
void ask_number(Console& con, std::string_view prompt, dftlab::Single& target,
                const ValueCheck& problem);
void ask_number(Console& con, std::string_view prompt, dftlab::Double& target,
                const ValueCheck& problem);

// True when `value` is finite and no larger in size than `largest`.
bool within(Real value, Real largest);

}  // namespace illustrations
