/*
 * Hands the stepcalculus program to the shared runner and returns its status.
 */
#include "networks/stepcalculus.h"

int main() { return dftlab::run_program("stepcalculus", dftlab::stepcalculus::run); }
