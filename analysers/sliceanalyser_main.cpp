/*
 * Passes run and its name to run_program, whose result is returned.
 */
#include "analysers/sliceanalyser.h"

int main() { return dftlab::run_program("sliceanalyser", dftlab::sliceanalyser::run); }
