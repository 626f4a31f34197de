/*
 * Passes run and its name to run_program, whose result is returned.
 */
#include "analysers/sizeanalyser.h"

int main() { return dftlab::run_program("sizeanalyser", dftlab::sizeanalyser::run); }
