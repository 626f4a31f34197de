/*
 * Passes planebench's name and run function to run_program, whose result becomes the exit status.
 */
#include "imaging/two_d_programs.h"

int main() { return dftlab::run_program("planebench", dftlab::planebench::run); }
