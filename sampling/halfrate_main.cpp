/*
 * Runs halfrate; run_program supplies the process's exit status.
 */
#include "sampling/halfrate.h"

int main() { return dftlab::run_program("halfrate", dftlab::halfrate::run); }
