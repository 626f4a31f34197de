/*
 * Implements the shared pause, number prompts and range test. Both ask_number overloads forward to
 * one template, so single and double entries are refused and repeated by the same rules.
 */
#include "illustrations/illustration_common.h"

#include <cmath>

namespace illustrations {

using namespace dftlab;

void pause_for_enter(Console& con, std::string_view prompt) {
  std::string reply;
  input_line(con, prompt, {reply});
}

namespace {

template <typename Variable>
void ask_until_accepted(Console& con, std::string_view prompt, Variable& target,
                        const ValueCheck& problem) {
  for (;;) {
    Variable typed = target;
    input_line(con, prompt, {typed});
    // The check receives the number as already held in Variable, so it judges the stored value,
    // not the typed digits.
    std::string message = problem(typed);
    if (message.empty()) {
      target = typed;
      return;
    }
    console_print(con, message);
  }
}

}  // namespace

void ask_number(Console& con, std::string_view prompt, Single& target, const ValueCheck& problem) {
  ask_until_accepted(con, prompt, target, problem);
}

void ask_number(Console& con, std::string_view prompt, Double& target, const ValueCheck& problem) {
  ask_until_accepted(con, prompt, target, problem);
}

// The isfinite test matters when largest is itself infinite: the comparison alone would let
// infinity through.
bool within(Real value, Real largest) { return std::isfinite(value) && std::fabs(value) <= largest; }

}  // namespace illustrations
