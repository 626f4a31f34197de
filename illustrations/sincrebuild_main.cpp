/*
 * Starts the sinc program through run_program; the lambda selects the one-argument run.
 */
#include "illustrations/sincrebuild.h"

int main() {
  return dftlab::run_program("sincrebuild", [](dftlab::Console& con) { sincrebuild::run(con); });
}
