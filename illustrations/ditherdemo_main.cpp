/*
 * Starts the dither program through run_program; the lambda selects the one-argument run.
 */
#include "illustrations/ditherdemo.h"

int main() {
  return dftlab::run_program("ditherdemo", [](dftlab::Console& con) { ditherdemo::run(con); });
}
