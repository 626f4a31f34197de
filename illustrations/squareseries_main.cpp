/*
 * Runs the square-wave table through run_program, whose result becomes the exit status.
 */
#include "illustrations/squareseries.h"

int main() { return dftlab::run_program("squareseries", squareseries::run); }
