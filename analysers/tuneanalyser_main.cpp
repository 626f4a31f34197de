/*
 * Hands the analyser to run_program and returns its result as exit status.
 */
#include "analysers/tuneanalyser.h"

int main() {
  return dftlab::run_program("tuneanalyser", [](dftlab::Console& con) { tuneanalyser::run(con); });
}
