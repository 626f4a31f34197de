/*
 * Passes the demo to the shared program runner, whose result becomes the exit status.
 */
#include "illustrations/stretchdemo.h"

int main() {
  return dftlab::run_program("stretchdemo", [](dftlab::Console& con) { stretchdemo::run(con); });
}
