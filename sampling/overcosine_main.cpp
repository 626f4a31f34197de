/*
 * Runs overcosine; run_program supplies the process's exit status.
 */
#include "sampling/overcosine.h"

int main() { return dftlab::run_program("overcosine", dftlab::overcosine::run); }
