/*
 * Runs the sine demonstration under its program name, returning run_program's status.
 */
#include "sampling/sinescan.h"

int main() { return dftlab::run_program("sinescan", dftlab::sinescan::run); }
