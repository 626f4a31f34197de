/*
 * Runs the impulse table through run_program, whose result becomes the exit status.
 */
#include "illustrations/impulsesum.h"

int main() { return dftlab::run_program("impulsesum", impulsesum::run); }
