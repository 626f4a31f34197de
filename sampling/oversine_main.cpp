/*
 * Runs the oversampling demonstration under its program name, returning run_program's status.
 */
#include "sampling/oversine.h"

int main() { return dftlab::run_program("oversine", dftlab::oversine::run); }
