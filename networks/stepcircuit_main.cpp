/*
 * Hands the stepcircuit program to the shared runner and returns its status.
 */
#include "networks/step_workbench.h"

int main() { return dftlab::run_program("stepcircuit", dftlab::stepcircuit::run); }
