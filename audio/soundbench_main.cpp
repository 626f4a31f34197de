/*
 * Hands the workbench's run routine to run_program and exits with its result.
 */
#include "audio/soundbench.h"

int main() { return dftlab::run_program("soundbench", dftlab::soundbench::run); }
